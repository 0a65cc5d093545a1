/*
 * Finds the service through the current engine, so one must be running.
 */
#include "platform/engine/Application.h"

namespace engine {

Application& Application::Current() { return Engine::Current().Service<Application>(); }

}  // namespace engine

/*
 * Writes a captured RGBA frame to a PNG file with stb_image_write, logging an error and returning
 * false when the image is empty, its buffer is too short or the write fails.
 */
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "platform/desktop/Backend.h"
#include "platform/engine/Log.h"

namespace desktop {

bool WritePng(const std::string& path, const FrameImage& image) {
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
        engine::Log::Error("desktop: no frame to write to " + path);
        return false;
    }
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        engine::Log::Error("desktop: could not write " + path);
        return false;
    }
    return true;
}

}  // namespace desktop

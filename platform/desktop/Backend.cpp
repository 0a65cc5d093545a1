/*
 * Opens an SDL window with an OpenGL 3.3 core context and drives the engine from it, one frame per
 * RunFrame call. The constructor builds the renderers, input and optional sound, then hooks
 * drawing into the engine's Render phase, so the picture is drawn inside Engine::Step. RunFrame
 * drains events, picks the time step, steps the engine, copies the pixels if asked, swaps, pumps
 * sound and paces itself. Sizes pass through UpdateSizes to the input mapper and the engine's
 * screen.
 */
#include "platform/desktop/Backend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "platform/desktop/CameraBridge.h"
#include "platform/desktop/Gl.h"
#include "platform/desktop/GpuResources.h"
#include "platform/desktop/InputMapper.h"
#include "platform/desktop/SceneRenderer.h"
#include "platform/desktop/SoundMixer.h"
#include "platform/desktop/UiRenderer.h"
#include "platform/engine/Log.h"
#include "platform/engine/controls/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Screen.h"

namespace desktop {

bool WritePng(const std::string& path, const FrameImage& image);

bool DisplayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    // An empty variable counts as unset; with neither display named, SDL is not tried at all.
    if ((!x || !*x) && (!w || !*w)) return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    // Only the answer is wanted. SDL counts these calls, so a video session already open elsewhere
    // survives.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

namespace {

// The 3D view's own colour and depth target, at the render scale.
struct Offscreen {
    // Zero means not created; Ensure and Release both test for it.
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;

    void Ensure(int w, int h) {
        if (fbo && w == width && h == height) return;
        Release();
        width = w;
        height = h;
        glGenTextures(1, &color);
        glBindTexture(GL_TEXTURE_2D, color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) throw std::runtime_error("offscreen target incomplete");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    void Release() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (color) glDeleteTextures(1, &color);
        if (depth) glDeleteRenderbuffers(1, &depth);
        // The old width and height stay behind, but Ensure tests fbo first, so they cannot pass
        // for a live target.
        fbo = color = depth = 0;
    }
};

// Monotonic, so changes to the system clock cannot distort frame times. Only differences between
// two readings mean anything.
double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

struct Backend::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    std::unique_ptr<GpuResources> gpu;
    std::unique_ptr<SceneRenderer> scene;
    std::unique_ptr<UiRenderer> ui;
    std::unique_ptr<InputMapper> input;
    std::unique_ptr<SoundOutput> sound;
    Offscreen offscreen;
    engine::Engine::HookId renderHook = 0;
    BackendOptions options;
    // Start of the previous frame in NowMs time; zero until the first frame has begun.
    double lastStart = 0;
    bool minimized = false;
    bool windowHasDepthStencil = false;
    bool swapIntervalSet = false;
    // Matches neither interval in use, 0 or 1, so the first frame sets the swap interval.
    int swapInterval = -2;
    int pixelW = 0, pixelH = 0;
    long frames = 0;

    // Window units and pixels differ on high-DPI displays: an 800x600 window may hold 1600x1200
    // pixels. Input gets both sizes, while the engine's screen gets pixels, and only when they
    // changed.
    void UpdateSizes(engine::Engine& engine) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GL_GetDrawableSize(window, &pixelW, &pixelH);
        input->SetSizes(ww, wh, pixelW, pixelH);
        auto& screen = engine.Service<engine::Screen>();
        if (screen.width() != pixelW || screen.height() != pixelH) screen.SetSize(pixelW, pixelH);
    }
};

Backend::Backend(engine::Engine& engine, BackendOptions options) : _engine(engine), _impl(std::make_unique<Impl>()) {
    Impl& im = *_impl;
    im.options = options;
    // Keeps SDL from making mouse events out of touches and the reverse, which would deliver one
    // press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("SDL video: ") + SDL_GetError());
    // Attributes must be set before the window and the context are created, or they have no effect
    // on them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    int width = options.width, height = options.height;
    if (options.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        // Without a window manager (Xvfb) nobody resizes the window to the screen, though
        // SDL reports the screen's size as the drawable: open it at the screen's size.
        SDL_DisplayMode desktop{};
        if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0) {
            width = desktop.w;
            height = desktop.h;
        }
    }
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    im.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!im.window) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error(std::string("SDL window: ") + SDL_GetError());
    }
    im.gl = SDL_GL_CreateContext(im.window);
    if (!im.gl) {
        // Copied first, because the cleanup calls below may replace SDL's message.
        std::string err = SDL_GetError();
        SDL_DestroyWindow(im.window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("OpenGL 3.3 core context: " + err);
    }
    SDL_GL_MakeCurrent(im.window, im.gl);
    engine::Log::Info(std::string("desktop: ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", OpenGL " +
                      reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    {
        // The 24 and 8 bits asked for above are a request, so this reads what the window really
        // got.
        GLint depthBits = 0, stencilBits = 0;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &stencilBits);
        // Empties the GL error queue so that a failed query is not blamed on later code. Failed
        // queries leave the zeros, which selects the offscreen path.
        while (glGetError() != GL_NO_ERROR) {}
        im.windowHasDepthStencil = depthBits >= 24 && stencilBits >= 8;
    }
    // Comes before the two renderers, which take it by reference.
    im.gpu = std::make_unique<GpuResources>();
    im.scene = std::make_unique<SceneRenderer>(*im.gpu);
    im.ui = std::make_unique<UiRenderer>(*im.gpu);
    im.input = std::make_unique<InputMapper>(engine);
    // A drag that starts on UI (a joystick, a panel) is not a look.
    engine.Service<engine::Controls>().SetPointerOverUiQuery([&engine](engine::Vector2 p) {
        // Without an EventSystem no UI can be hit, so the pointer counts as free.
        auto* events = engine.FindService<engine::ui::EventSystem>();
        return events && !events->RaycastAll(p).empty();
    });
    if (options.audio) im.sound = std::make_unique<SoundOutput>();
    // Needs the input mapper made above, and gives the screen its real size before the first
    // frame.
    im.UpdateSizes(engine);

    im.renderHook = engine.AddFrameHook(engine::FramePhase::Render, [this] {
        Impl& m = *_impl;
        if (m.minimized || !_drawing) return;
        // A minimum of 1 keeps the aspect ratio from dividing by zero and the target from being
        // empty.
        const int w = std::max(1, m.pixelW), h = std::max(1, m.pixelH);
        const float scale = std::clamp(RenderScale(_engine), 0.1f, 2.0f);
        // The 3D view is sized apart from the window: 1281 pixels at scale 0.5 give 640.5, rounded
        // to 641.
        const int rw = std::max(1, static_cast<int>(std::lround(w * scale)));
        const int rh = std::max(1, static_cast<int>(std::lround(h * scale)));
        // At full scale the window's own buffers take the 3D view (no copy), when they
        // have the depth and stencil it needs.
        const bool direct = rw == w && rh == h && m.windowHasDepthStencil;
        if (direct) {
            // Frees the target while the window takes the view directly; Ensure builds it again
            // when needed.
            m.offscreen.Release();
        } else {
            m.offscreen.Ensure(rw, rh);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, direct ? 0 : m.offscreen.fbo);
        CameraView view;
        // The aspect comes from the window, not the rounded target, because the picture is
        // stretched back to the window. Without a camera just the sky is drawn.
        if (ResolveCamera(_engine, static_cast<float>(w) / static_cast<float>(h), view))
            m.scene->Render(_engine, view, rw, rh, [&](const CameraView& v) {
                // Runs as a callback of the scene pass, so world-space UI uses the scene's own
                // camera and target size.
                m.ui->DrawWorldSpace(_engine, v.projection * v.view, rw, rh);
            });
        else
            m.scene->ClearToSky(_engine, rw, rh);
        if (!direct) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, m.offscreen.fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            // Copies colour only. Linear filtering smooths the stretch; at equal sizes nearest
            // keeps the pixels exact.
            glBlitFramebuffer(0, 0, rw, rh, 0, 0, w, h, GL_COLOR_BUFFER_BIT, (rw == w && rh == h) ? GL_NEAREST : GL_LINEAR);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Drawn after the copy and at window resolution, so a low render scale does not blur this
        // UI.
        m.ui->DrawScreenSpace(_engine, w, h);
        // Counts drawn frames only; at 60 a second this comes round every ten seconds.
        if (++m.frames % 600 == 0) m.gpu->Prune();
    }, 0);
}

Backend::~Backend() {
    Impl& im = *_impl;
    // The hook's lambda uses _impl, so it is removed before anything is torn down. The GL owners
    // follow while the context still exists, with the renderers ahead of the resources they refer
    // to.
    _engine.RemoveFrameHook(im.renderHook);
    im.sound.reset();
    im.offscreen.Release();
    im.ui.reset();
    im.scene.reset();
    im.gpu.reset();
    if (im.gl) SDL_GL_DeleteContext(im.gl);
    if (im.window) SDL_DestroyWindow(im.window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

int Backend::drawableWidth() const { return _impl->pixelW; }
int Backend::drawableHeight() const { return _impl->pixelH; }
const char* Backend::audioDriver() const { return _impl->sound ? _impl->sound->driver() : "none"; }
// Writes the picture RunFrame last captured; it does not read the screen itself.
bool Backend::SavePng(const std::string& path) const { return WritePng(path, _capture); }

bool Backend::RunFrame() {
    Impl& im = *_impl;
    // Once closed, the backend stays closed: further calls neither poll events nor step the
    // engine.
    if (_closed) return false;
    const double start = NowMs();

    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Input sees each event first, and what it consumes never reaches the window handling
        // below.
        if (im.input->Handle(e)) continue;
        if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
            // Focus lost, pause, preferences saved, then teardown.
            _engine.Quit();
            _closed = true;
            return false;
        }
        if (e.type != SDL_WINDOWEVENT) continue;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: _engine.SetFocus(true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Key releases may go to another window from here on, so held input is let go before
            // the engine hears of the lost focus.
            im.input->ReleaseAll();
            _engine.SetFocus(false);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            im.minimized = true;
            _engine.SetPaused(true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            // These events also arrive without a minimize before them; the flag keeps them from
            // unpausing an engine paused for another reason.
            if (im.minimized) {
                im.minimized = false;
                _engine.SetPaused(false);
            }
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: im.UpdateSizes(_engine); break;
        default: break;
        }
    }

    // Frame pacing: a target rate turns vsync off and paces here; none uses vsync.
    const int rate = im.options.unpaced ? 0 : TargetFrameRate(_engine);
    const int interval = (im.options.unpaced || rate > 0) ? 0 : 1;
    if (interval != im.swapInterval) {
        SDL_GL_SetSwapInterval(interval);
        im.swapInterval = interval;
    }

    float dt = im.options.fixedDelta;
    // A positive fixed step wins. Otherwise the step is the time since the last frame began,
    // capped so that a 250 ms stall advances the game by just 0.1 s. The first frame has no
    // predecessor and assumes 1/60 s.
    if (dt <= 0) dt = im.lastStart > 0 ? static_cast<float>(std::min(0.1, (start - im.lastStart) / 1000.0)) : 1.0f / 60.0f;
    im.lastStart = start;
    // A negative end time means no end. The last step is cut to what is left: with 0.010 s to go
    // and a step of 0.016, dt becomes 0.010. An end already passed gives a step of zero.
    if (_endTime >= 0) {
        const double left = _endTime - _engine.unscaledTime();
        if (left <= dt) {
            dt = static_cast<float>(std::max(0.0, left));
            _endReached = true;
            if (_captureAtEnd) _captureNext = true;
        }
    }
    _engine.Step(dt);

    // Must sit between Step, which draws, and the swap, after which the back buffer's content is
    // undefined. While minimized the request stays pending.
    if (_captureNext && !im.minimized) {
        _captureNext = false;
        const int w = im.pixelW, h = im.pixelH;
        _capture.width = w;
        _capture.height = h;
        std::vector<std::uint8_t> raw(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        // Rows arrive without padding, matching the width * 4 stride used below.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
        _capture.rgba.resize(raw.size());
        const std::size_t row = static_cast<std::size_t>(w) * 4;
        // GL returns the bottom row first, while the capture starts at the top: with h = 3, output
        // row 0 comes from raw row 2.
        for (int y = 0; y < h; ++y)
            std::copy_n(raw.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(h - 1 - y) * row), row,
                        _capture.rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row));
        // Byte 3 of each pixel is alpha; whatever drawing left there is replaced, so the picture
        // is fully opaque.
        for (std::size_t i = 3; i < _capture.rgba.size(); i += 4) _capture.rgba[i] = 255;
    }
    if (!im.minimized) SDL_GL_SwapWindow(im.window);
    if (im.sound) im.sound->Pump(_engine);
    // Includes any time the swap blocked for vsync, but not the pacing sleep below.
    _lastFrameMs = NowMs() - start;

    if (rate > 0) {
        // At 50 frames a second the budget is 20 ms, so a frame that took 14 ms sleeps for 6. A
        // remainder of half a millisecond or less is not slept.
        const double budget = 1000.0 / rate;
        const double left = budget - (NowMs() - start);
        if (left > 0.5) std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(left * 1000)));
    } else if (im.minimized) {
        // Without a swap vsync cannot hold the loop back, so this sleep keeps it from spinning.
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    return true;
}

}  // namespace desktop

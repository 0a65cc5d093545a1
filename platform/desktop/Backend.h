#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace desktop {

// Whether a window can be opened: DISPLAY or WAYLAND_DISPLAY is set and the video
// system starts.
bool DisplayAvailable();

struct BackendOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool hidden = false;  // no window shown (tests); drawing works the same
    std::string title = "Lumaro Simulator";
    // 0: real elapsed time per frame; above 0: this fixed step (tests, benchmarks).
    float fixedDelta = 0;
    // No frame pacing and no vsync (tests, benchmarks).
    bool unpaced = false;
    bool audio = true;

    // A hidden, unpaced and silent window stepped by a fixed time (tests, benchmarks).
    static BackendOptions Offscreen(int width, int height, float fixedDelta = 1.0f / 60.0f) {
        BackendOptions o;
        o.width = width;
        o.height = height;
        o.hidden = true;
        o.fixedDelta = fixedDelta;
        o.unpaced = true;
        o.audio = false;
        return o;
    }
};

struct FrameImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // top row first
};

// The desktop backend: an SDL2 window with an OpenGL 3.3 core context, the 3D and UI
// renderers, input mapping, sound output and window events, driving one engine.
class Backend {
public:
    Backend(engine::Engine& engine, BackendOptions options);
    ~Backend();
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    // Handles the pending window and input events, steps the engine, draws and
    // presents. False once the window was closed (the engine has then quit).
    bool RunFrame();
    // Keeps the next presented frame's pixels (see lastCapture).
    void CaptureNextFrame() { _captureNext = true; }
    // Ends the run at this game time (the engine's unscaled clock, which each frame
    // advances by the real time since the previous frame, at most 0.1 s): the frame
    // whose step would pass it is shortened to land on it, and endReached() is true
    // after that frame. With capture, that frame's pixels are kept.
    void SetEndTime(double seconds, bool capture) {
        _endTime = seconds;
        _captureAtEnd = capture;
    }
    bool endReached() const { return _endReached; }
    bool hasCapture() const { return _capture.width > 0 && _capture.height > 0; }
    const FrameImage& lastCapture() const { return _capture; }
    // Writes the last captured frame as a PNG; false (and a log line) on failure.
    bool SavePng(const std::string& path) const;

    int drawableWidth() const;
    int drawableHeight() const;
    // Milliseconds of the last frame's work (events, engine step, drawing, present),
    // pacing excluded.
    double lastFrameMs() const { return _lastFrameMs; }
    bool windowClosed() const { return _closed; }
    const char* audioDriver() const;
    // Off: engine frames stepped without this backend (a test playing between pictures)
    // draw nothing. On by default.
    void SetDrawing(bool on) { _drawing = on; }

    struct Impl;

private:
    engine::Engine& _engine;
    std::unique_ptr<Impl> _impl;
    FrameImage _capture;
    bool _captureNext = false;
    double _endTime = -1;  // below 0: none
    bool _captureAtEnd = false;
    bool _endReached = false;
    bool _closed = false;
    bool _drawing = true;
    double _lastFrameMs = 0;
};

}  // namespace desktop

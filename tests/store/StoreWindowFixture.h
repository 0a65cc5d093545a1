// The store fixture with a real window: frames are drawn by the desktop backend
// (hidden, 1280x720, fixed 1/60 s steps, no sound) and can be read back as pixels.
// Each capture is also left in the temporary folder as lumaro-<prefix>-<name>.png.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "platform/desktop/Backend.h"
#include "tests/store/StoreFixture.h"

namespace storetest {

class StoreWindowFixture : public StoreFixture {
protected:
    explicit StoreWindowFixture(std::string picturePrefix) : _picturePrefix(std::move(picturePrefix)) {}

    void TearDown() override {
        backend.reset();
        StoreFixture::TearDown();
    }
    // Opens the window over the launched engine and draws `warmFrames` frames; false
    // when there is no display.
    bool Open(int warmFrames = 0) {
        if (!desktop::DisplayAvailable()) return false;
        desktop::BackendOptions o;
        o.width = 1280;
        o.height = 720;
        o.hidden = true;
        o.fixedDelta = 1.0f / 60.0f;
        o.unpaced = true;
        o.audio = false;
        backend = std::make_unique<desktop::Backend>(engine(), o);
        Frames(warmFrames);
        return true;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(backend->RunFrame());
    }
    const desktop::FrameImage& Capture(const std::string& name) {
        backend->CaptureNextFrame();
        EXPECT_TRUE(backend->RunFrame());
        backend->SavePng((std::filesystem::temp_directory_path() / ("lumaro-" + _picturePrefix + "-" + name + ".png")).string());
        return backend->lastCapture();
    }

    std::unique_ptr<desktop::Backend> backend;

private:
    std::string _picturePrefix;
};

}  // namespace storetest

#define REQUIRE_WINDOW() \
    if (!Open()) GTEST_SKIP() << "no display (run under xvfb-run)"

#pragma once
// A test fixture that gives each test a fresh engine: no scenes, tasks or
// hooks left from another test, a fixed time step and an empty log.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"

namespace tessarin {

class EngineTest : public ::testing::Test {
protected:
    static constexpr float kStep = 1.0f / 60.0f;

    void SetUp() override {
        FrameLoop::Reset();
        FrameLoop::SetFixedStep(kStep);
        Log::Clear();
        Log::SetEcho(false);
    }
    void TearDown() override {
        FrameLoop::Reset();
        FrameLoop::SetFixedStep(0.0f);
        Log::SetEcho(true);
    }
    static void Frames(int count) {
        for (int i = 0; i < count; ++i) FrameLoop::RunFrame();
    }
    static bool LogHas(const std::string& text) {
        for (const auto& error : Log::Errors())
            if (error.find(text) != std::string::npos) return true;
        return false;
    }
};

}  // namespace tessarin

#pragma once

#include "app/AppServices.h"
#include "app/AppState.h"
#include "controls/IconButton.h"
#include "controls/PaintedText.h"
#include "features/overlay/ComposerField.h"
#include "platform/Platform.h"

#include "FakeClipboard.h"
#include "FakeFilePicker.h"
#include "FakeWindowManager.h"
#include "MemoryBoxStore.h"
#include "TestSupport.h"

#include <QLayout>

#include <gtest/gtest.h>

// A real state over in-memory boxes, with fake platform services around it.
class OverlayFixture : public testing::Test {
protected:
    OverlayFixture() {
        platform.boxes = std::make_unique<MemoryBoxStore>();
        services = testing_support::await(AppServices::create(platform, QString()));
    }
    AppState& state() { return services->state(); }

    Platform platform;
    std::unique_ptr<AppServices> services;
    FakeWindowManager windows;
    FakeClipboard clipboard;
    FakeFilePicker picker;
};

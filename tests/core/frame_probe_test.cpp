// The frame probe: a listener hears each part of the frame as it ends, in
// frame order, with each service's hook named by its service, so a
// benchmark can say where a long frame went.
#include <gtest/gtest.h>

#include <vector>

#include "tests/core/engine_fixture.h"

namespace ft::test {
namespace {

using Part = engine::FramePart;

class FrameProbeTest : public EngineFixture {};

TEST_F(FrameProbeTest, ReportsEachPartOfTheFrameInOrder) {
    std::vector<Part> heard;
    engine().addHook(engine::Hook::EndOfFrame, [] {});
    engine().setFrameProbe([&heard](Part part) { heard.push_back(part); });
    frame();
    const std::vector<Part> expected = {
        Part::Clock,        Part::Feeder,    Part::Input,        Part::InterfaceInput, Part::Starts,
        Part::Drag,         Part::OnFrame,   Part::Routines,     Part::Sound,          Part::Video,
        Part::Animation,    Part::Destroyed, Part::SceneChanges, Part::Destroyed,      Part::Commit,
        Part::AssetRelease, Part::Drawing,   Part::OtherHook,    Part::LogFlush,
    };
    EXPECT_EQ(heard, expected);

    // Without a listener the frame runs as before and nothing is heard.
    heard.clear();
    engine().setFrameProbe({});
    frame();
    EXPECT_TRUE(heard.empty());
}

}  // namespace
}  // namespace ft::test

// What the program loads before its first frame: FFmpeg's libraries (and the
// hundred and more libraries they bring) are loaded when a sound or a video
// is first read (engine/media/ffmpeg_library.h), so the program itself must
// not name them: a link line that brings them back costs every start about
// 27 ms before main() runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string output(const std::string& command) {
    std::string text;
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) {
        return text;
    }
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) {
        text.append(buffer, n);
    }
    return text;
}

TEST(StartUp, TheProgramNamesNoFfmpegLibrary) {
    const fs::path program = fs::path(FT_BINARY_DIR) / "fingertrail";
    const std::string dynamic = output("readelf -d '" + program.string() + "' 2>&1");
    ASSERT_NE(dynamic.find("(NEEDED)"), std::string::npos) << dynamic;
    ASSERT_NE(dynamic.find("libSDL2"), std::string::npos) << dynamic;
    for (const char* library : {"libavformat", "libavcodec", "libavutil", "libswscale",
                                "libswresample", "libavdevice", "libavfilter", "libpostproc"}) {
        EXPECT_EQ(dynamic.find(library), std::string::npos) << library << " in\n" << dynamic;
    }
}

}  // namespace

// The padlock's hold, the question and its answer.
#include "children/grownups_gate.h"

#include <array>
#include <cmath>
#include <string_view>

#include "flow/change_scene.h"
#include "platform/input.h"
#include "platform/kind.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "records/settings_keys.h"

namespace ft::kids {

// Times a hold on its own rectangle, then asks for a number and loads the area's scene when the
// right one is tapped. right_ tells the two states apart: -1 while waiting for a hold, 0 to 3
// while asking, when onFrame leaves the pointer alone. ask() sets it, and the right answer or
// Close() puts it back to -1.
FT_COMPONENT(GrownupsGate, "GrownupsGate") {
    k.field("holdSeconds", &GrownupsGate::holdSeconds);
    k.field("question", &GrownupsGate::question);
    k.field("words", &GrownupsGate::words);
    k.field("answers", &GrownupsGate::answers);
    k.field("areaScene", &GrownupsGate::areaScene);
    k.method("Answer", &GrownupsGate::Answer);
    k.method("Close", &GrownupsGate::Close);
}

// The table starts at one, hence number - 1: number 3 in language 2 gives "三". A number outside 1
// to 9 gives an empty string, and an unknown language falls back to English.
std::string GrownupsGate::numberInWords(int number, int language) {
    static constexpr std::array<std::array<std::string_view, 9>, 3> kWords{{
        {"หนึ่ง", "สอง", "สาม", "สี่", "ห้า", "หก", "เจ็ด", "แปด", "เก้า"},
        {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine"},
        {"一", "二", "三", "四", "五", "六", "七", "八", "九"},
    }};
    if (number < 1 || number > 9) {
        return {};
    }
    const int tongue = language >= 0 && language <= 2 ? language : 1;
    return std::string(
        kWords[static_cast<std::size_t>(tongue)][static_cast<std::size_t>(number - 1)]);
}

void GrownupsGate::onStart() {
    if (GameObject* q = question.get()) {
        q->setActive(false);
    }
}

void GrownupsGate::onFrame() {
    if (right_ >= 0) {
        return;  // asking: the answer buttons take the presses
    }
    const Pointer pointer = input::pointer();
    const auto* rect = gameObject().getComponent<RectTransform>();
    const bool over = rect != nullptr && rect->contains(pointer.position);
    // A hold has to begin on the padlock: a press that starts elsewhere and slides onto it does
    // not count, and one that slides off must be made anew.
    if (pointer.pressed) {
        holding_ = over;
        held_ = 0.0f;
    }
    if (!pointer.held || !over) {
        holding_ = false;
        held_ = 0.0f;
        return;
    }
    if (holding_) {
        held_ += time::deltaTime();
        if (held_ >= holdSeconds) {
            // Ended before asking, so that once the question closes, the next hold needs a new
            // press.
            holding_ = false;
            ask();
        }
    }
}

// Four different numbers in a shuffled order; which is asked for follows
// the clock, so a child cannot learn one place to tap.
void GrownupsGate::ask() {
    // The milliseconds wrap round, so a stand on for weeks stays in range.
    const double millis = std::fmod(time::gameTimePrecise() * 1000.0, 4294967296.0);
    seed_ = seed_ * 1103515245u + 12345u + static_cast<unsigned>(millis);
    auto next = [this](unsigned bound) {
        seed_ = seed_ * 1103515245u + 12345u;
        // Taken from the upper bits, because the low bits of this kind of generator repeat in
        // short cycles, the lowest merely alternating.
        return (seed_ >> 16) % bound;
    };
    std::array<int, 9> numbers{1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Swaps places only, so the nine numbers stay different from one another and the first four
    // can serve as answers.
    for (unsigned i = 8; i > 0; --i) {
        std::swap(numbers[i], numbers[next(i + 1)]);
    }
    // Both a place among the first four numbers and the index of its button: with 7, 2, 9, 4 and
    // right_ at 2, the words say nine and button 2 shows 9.
    right_ = static_cast<int>(next(4));
    const int language = settings::getInt(records::kCurrentLanguage, 0);
    words.require("words").setText(
        numberInWords(numbers[static_cast<std::size_t>(right_)], language));
    for (std::size_t i = 0; i < answers.size() && i < 4; ++i) {
        answers[i].require("answers").setText(std::to_string(numbers[i]));
    }
    question.require("question").setActive(true);
}

void GrownupsGate::Answer(int index) {
    // A tap that arrives while nothing is asked must not count as an answer.
    if (right_ < 0) {
        return;
    }
    if (index == right_) {
        right_ = -1;
        scenes::load(flow::sceneForScreen(areaScene));
        return;
    }
    Close();
}

void GrownupsGate::Close() {
    right_ = -1;
    held_ = 0.0f;
    if (GameObject* q = question.get()) {
        q->setActive(false);
    }
}

}  // namespace ft::kids

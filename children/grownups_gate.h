// The way from the menu into the grown-ups' area, which a young child does
// not pass by chance and a grown-up passes with one finger or a mouse: hold
// the padlock for `holdSeconds`, then tap, of four numbers, the one written
// out in words in the chosen language. A press that lets go early starts the
// hold again; a wrong number closes the question.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/ui.h"

namespace ft::kids {

class GrownupsGate : public Component {
public:
    float holdSeconds = 3.0f;
    // Shown once the hold is done: the question and its four answers.
    Ref<GameObject> question;
    Ref<Text> words;                 // the number in words
    std::vector<Ref<Text>> answers;  // the four buttons' digits
    // The area's base name: the right answer opens its variant for the
    // screen's shape ("Grownups.16_9", flow/change_scene.h).
    std::string areaScene = "Grownups";

    void onStart() override;
    void onFrame() override;
    // The answer button `index` (0..3) was tapped.
    void Answer(int index);
    void Close();

    // The number 1..9 in words in language 0 (Thai), 1 (English), 2 (Chinese).
    static std::string numberInWords(int number, int language);

private:
    void ask();

    float held_ = 0.0f;
    bool holding_ = false;
    int right_ = -1;  // the answer that opens the gate, while asking
    unsigned seed_ = 1;
};

}  // namespace ft::kids

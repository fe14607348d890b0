// Checks on a scene dump that hold on every screen of the game: what is drawn
// lies on the screen, and every label speaks the chosen language.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace ft::scenario {

// One line for each thing the active scene draws off a `width` x `height`
// screen: an interface element (an image, label, button or toggle) whose
// rectangle leaves the screen, or a sprite or path point whose position is
// off it. Elements that cover the whole screen (backdrops) may reach past
// its edges; switched-off and wholly transparent ones draw nothing. "" when
// everything lies on the screen.
std::string offScreen(const nlohmann::json& dump, int width, int height);

// The languages the game speaks, in the order their numbers are stored.
enum class Speech { Thai = 0, English = 1, Chinese = 2 };

// One line for each label of the active scene whose letters are not all in
// the script of `language` (Thai letters, Latin ones, Chinese characters);
// digits, punctuation and spaces count for any. The language screen's own
// names of the languages, and transparent labels (values kept for another
// label to show), are exempt. "" when every label speaks it.
std::string notSpeaking(const nlohmann::json& dump, Speech language);

}  // namespace ft::scenario

// Everything the game keeps between runs lives in the stored settings; this
// file is the one place that names those keys, their placeholders and the
// display formats of times and dates. Components build keys only from here.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/time.h"

namespace ft::records {

// The stage names the records board shows, in its row order.
inline constexpr std::array<std::string_view, 8> kStageNames = {
    "Straight", "Diagonals", "Curves", "AlarmClock", "Ball", "Fan", "Drawing", "Coloring"};

// Record keys are the stage name followed directly by one of these.
namespace suffix {
inline constexpr std::string_view kBestTime = "BestTime";          // float seconds
inline constexpr std::string_view kSaveTime = "SaveTime";          // float seconds, latest
inline constexpr std::string_view kSaveBestTime = "SaveBestTime";  // time display string
inline constexpr std::string_view kSaveBestDate = "SaveBestDate";  // date display string
inline constexpr std::string_view kSaveLastTime = "SaveLastTime";  // time display string
inline constexpr std::string_view kSaveLastDate = "SaveLastDate";  // date display string
}  // namespace suffix

std::string recordKey(std::string_view stage, std::string_view recordSuffix);

// The take-turn log: slots 1 (newest) to 3 (oldest).
inline constexpr int kTaketurnSlots = 3;
std::string taketurnDateKey(int slot);
std::string taketurnTimeKey(int slot);
std::string taketurnGamesKey(int slot);

// Switches and choices.
inline constexpr std::string_view kSharing = "Sharing";  // take-turn mode, 1 is on
// Most readers treat an absent "Sharing" as on; the take-turn picture switch
// treats it as off.
inline constexpr int kSharingDefault = 1;
inline constexpr int kSharingDefaultForPicture = 0;
inline constexpr std::string_view kCurrentLanguage = "CurrentLanguage";
// Volumes of music and of effects, 0 to 100, set in the grown-ups' area; a
// switch that is off mutes whatever its volume. Named so that no stage name
// or switch key can ever make them.
inline constexpr std::string_view kMusicVolume = "Volume.Music";
inline constexpr std::string_view kEffectsVolume = "Volume.Effects";
inline constexpr int kVolumeDefault = 100;
// A sound or take-turn switch reads 1 (on) while its key is absent.
inline constexpr int kSwitchDefault = 1;
// How much the tracing stages ask of the finger: 0 (also when absent) lets
// the game choose per category, 1 to 3 fix the level for every category.
inline constexpr std::string_view kTracingHelp = "TracingHelp";
inline constexpr int kTracingHelpAutomatic = 0;
// The game's own choice per tracing category (its stage name), kept while
// "TracingHelp" is 0: the level (absent is 1), the runs completed at it and
// the runs in a row left before their end at it. The dots keep these apart
// from every record key, which is a stage name and a suffix.
std::string tracingLevelKey(std::string_view category);
std::string tracingDoneKey(std::string_view category);
std::string tracingLeftKey(std::string_view category);
// Drawn flags of the picture screens.
inline constexpr std::array<std::string_view, 3> kDrawnFlags = {"AlarmClock", "Ball", "Fan"};

// Placeholders and fixed texts.
inline constexpr std::string_view kNoTime = "--.--.--";
inline constexpr std::string_view kNoDate = "01/01/2020";
inline constexpr std::string_view kNoGames = "-";
// The games text of a take-turn entry in each language, in Language order
// (Thai, English, Chinese): a label showing a stored entry in the selected
// language recognises any of them.
inline constexpr std::array<std::string_view, 3> kGamesForms = {"3 เกม", "3 games", "3 游戏"};
// Written by every take-turn entry, in English whatever the language.
inline constexpr std::string_view kGamesText = kGamesForms[1];

// A measured time split into whole hours, minutes within the hour and
// seconds within the minute, each a whole-valued float.
struct TimeParts {
    float hours = 0.0f;
    float minutes = 0.0f;
    float seconds = 0.0f;
};
TimeParts splitTime(float seconds);
// "HH:MM:SS", each field at least two digits (hours keep all theirs).
std::string timeDisplay(const TimeParts& parts);
// "day/month/year" without leading zeros: 5/3/2021.
std::string dateDisplay(const LocalDate& date);

// Writes the placeholders of every record display key and every take-turn
// key, in board order; what clearing the store puts back.
void writePlaceholders();

}  // namespace ft::records

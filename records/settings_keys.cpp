// Key names, placeholders and display formats of the stored records.
#include "records/settings_keys.h"

#include <cmath>
#include <limits>

#include "platform/settings.h"

namespace ft::records {
namespace {

// "00" format: a leading zero below 10, all digits from 100 up. Values are
// whole numbers; anything outside what a long long holds is clamped rather
// than converted with undefined behaviour.
std::string twoDigits(float value) {
    // Just below the largest long long (about 9.22e18), so the cast stays in range and negating
    // the result cannot overflow. Infinity and NaN skip the cast and print as "00".
    constexpr float kLimit = 9.0e18f;
    long long whole = 0;
    if (std::isfinite(value)) {
        whole = static_cast<long long>(std::fmax(-kLimit, std::fmin(kLimit, value)));
    }
    // The sign is taken off before padding and put back afterwards, so -5 gives "-05".
    std::string text = std::to_string(whole < 0 ? -whole : whole);
    if (text.size() < 2) {
        text.insert(0, 2 - text.size(), '0');
    }
    return whole < 0 ? "-" + text : text;
}

}  // namespace

// No separator is added: "Ball" and "BestTime" give "BallBestTime".
std::string recordKey(std::string_view stage, std::string_view recordSuffix) {
    return std::string(stage) + std::string(recordSuffix);
}

std::string taketurnDateKey(int slot) {
    return "TaketurnDate" + std::to_string(slot);
}
std::string taketurnTimeKey(int slot) {
    return "TaketurnTime" + std::to_string(slot);
}
std::string taketurnGamesKey(int slot) {
    return "Taketurngames" + std::to_string(slot);
}

std::string tracingLevelKey(std::string_view category) {
    return "TracingHelp." + std::string(category) + ".Level";
}
std::string tracingDoneKey(std::string_view category) {
    return "TracingHelp." + std::string(category) + ".Done";
}
std::string tracingLeftKey(std::string_view category) {
    return "TracingHelp." + std::string(category) + ".Left";
}

// For 3725.8 seconds: hours are 1, minutes are 62 modulo 60, so 2, and seconds are 5.8 cut to 5,
// shown as "01:02:05". Fractions are cut, never rounded up, so a field cannot reach 60.
TimeParts splitTime(float x) {
    TimeParts parts;
    parts.hours = std::trunc(x / 3600.0f);
    parts.minutes = std::fmod(std::trunc(x / 60.0f), 60.0f);
    parts.seconds = std::trunc(std::fmod(x, 60.0f));
    return parts;
}

std::string timeDisplay(const TimeParts& parts) {
    return twoDigits(parts.hours) + ":" + twoDigits(parts.minutes) + ":" + twoDigits(parts.seconds);
}

std::string dateDisplay(const LocalDate& date) {
    return std::to_string(date.day) + "/" + std::to_string(date.month) + "/" +
           std::to_string(date.year);
}

// The numeric keys kBestTime and kSaveTime are not touched here. Without a deleteAll first, an old
// best time would stay and saveTime would go on comparing new runs with it, although the board
// shows a placeholder.
void writePlaceholders() {
    for (std::string_view stage : kStageNames) {
        settings::setString(recordKey(stage, suffix::kSaveLastTime), kNoTime);
        settings::setString(recordKey(stage, suffix::kSaveBestTime), kNoTime);
        settings::setString(recordKey(stage, suffix::kSaveLastDate), kNoDate);
        settings::setString(recordKey(stage, suffix::kSaveBestDate), kNoDate);
    }
    // Slots count from 1, as in the shifting and saving of take-turn entries.
    for (int slot = 1; slot <= kTaketurnSlots; ++slot) {
        settings::setString(taketurnDateKey(slot), kNoDate);
        settings::setString(taketurnGamesKey(slot), kNoGames);
        settings::setString(taketurnTimeKey(slot), kNoTime);
    }
}

}  // namespace ft::records

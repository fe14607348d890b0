// Reads and checks input scripts, and replays them into an InputState.
// The whole script is checked up front so a scripted run never stops halfway
// because of a typo on line 300.
#include "engine/core/input_script.h"

#include "engine/core/excerpt.h"
#include "engine/core/file_io.h"
#include "platform/utf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <set>

namespace ft::engine {
namespace {

// Besides appearing in messages, these usage lines are split by splitFields in expectFields to
// name missing fields, so word i of a usage line must describe field i of a script line. With "at
// 4 touch 3" four fields are present, and the message names words 4 to 6: "PHASE X Y".
constexpr std::string_view kTouchUsage = "at FRAME touch ID PHASE X Y";
constexpr std::string_view kPointerUsage = "at FRAME pointer down|move|up X Y";
constexpr std::string_view kTypeUsage = "at FRAME type \"TEXT\"";
constexpr std::string_view kKeyUsage = "at FRAME key backspace|enter|escape";
constexpr std::string_view kComposeUsage = "at FRAME compose \"TEXT\"";
constexpr std::string_view kCommands = "touch, pointer, type, key or compose";

std::string quoted(std::string_view word) {
    return "'" + excerpt(word) + "'";
}

// The fields of one line, with the comment removed. A field that starts with
// a double quote runs to the closing quote (a backslash escapes the next
// character), blanks and '#' included, so typed text can hold them.
std::vector<std::string_view> splitFields(std::string_view line) {
    // The fields are views into `line`, quotes and backslashes included, so they last only as long
    // as the script text; LineReader::text later strips the quoting.
    std::vector<std::string_view> fields;
    constexpr std::string_view kBlanks = " \t\r";
    std::size_t pos = 0;
    // A '#' ends the line only where a field could start or inside an unquoted field; within
    // quotes the loop below steps over it.
    while ((pos = line.find_first_not_of(kBlanks, pos)) != std::string_view::npos &&
           line[pos] != '#') {
        std::size_t end = pos + 1;
        if (line[pos] == '"') {
            while (end < line.size() && line[end] != '"') {
                // Stepping two over a backslash keeps an escaped quote from closing the field. A
                // backslash at the end of the line pushes `end` one past the size, which the clamp
                // below brings back.
                end += line[end] == '\\' ? 2 : 1;
            }
            // Takes in the closing quote. When there is none, the field simply runs to the end of
            // the line and LineReader::text refuses it. Nothing requires a blank after the quote:
            // "a"b gives the two fields "a" and b.
            end = std::min(end + 1, line.size());
        } else {
            // With no delimiter left, find_first_of returns npos and the minimum becomes the
            // line's end. The character at `pos` is neither blank nor '#', so a field holds at
            // least one character, which count and text rely on when they call front().
            end = std::min(line.find_first_of(" \t\r#", pos), line.size());
        }
        fields.push_back(line.substr(pos, end - pos));
        pos = end;
    }
    return fields;
}

// Checks one line; each failure throws with the script's name and line number.
class LineReader {
public:
    // Only a view of the script's name is kept, so the name must outlive the reader.
    LineReader(std::string_view source, int line) : source_(source), line_(line) {}

    [[noreturn]] void fail(const std::string& what) const {
        throw InputScriptError(std::string(source_) + ":" + std::to_string(line_) + ": " + what);
    }

    // A non-negative whole number that fits in T; `what` names it in messages.
    template <typename T>
    T count(std::string_view field, std::string_view what) const {
        T value{};
        // from_chars skips no blanks and takes no leading '+', so "+5" is invalid. For an
        // overflowing number it still moves `end` past all the digits, which lets the test below
        // tell "99999999999" (whole, but too large for an int) from "12x" (not whole).
        const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
        const bool whole = ec != std::errc::invalid_argument && end == field.data() + field.size();
        if (!whole) {
            fail(std::string(what) + " " + quoted(field) + " is not a whole number");
        }
        // Tested before the range, so a hugely negative number is reported as negative rather than
        // too large. The sign itself is refused, so "-0" fails too.
        if (field.front() == '-') {
            fail(std::string(what) + " " + quoted(field) + " must not be negative");
        }
        if (ec == std::errc::result_out_of_range) {
            fail(std::string(what) + " " + quoted(field) + " is too large");
        }
        return value;
    }

    // A finite coordinate in screen pixels.
    float coordinate(std::string_view field, std::string_view what) const {
        float value = 0.0f;
        const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
        // from_chars also reads "inf" and "nan", hence the isfinite test. It applies only after a
        // successful read, because an out-of-range number such as "1e99" leaves `value` untouched
        // and gets its own message below.
        if (ec == std::errc::invalid_argument || end != field.data() + field.size() ||
            (ec == std::errc() && !std::isfinite(value))) {
            fail(std::string(what) + " " + quoted(field) + " is not a number");
        }
        if (ec == std::errc::result_out_of_range) {
            fail(std::string(what) + " " + quoted(field) + " is out of range");
        }
        return value;
    }

    // Text in double quotes: \" is a quote and \\ a backslash; it must be
    // UTF-8 without control characters.
    std::string text(std::string_view field) const {
        if (field.front() != '"') {
            fail("text " + quoted(field) + " is not in double quotes");
        }
        std::string out;
        // Starts past the opening quote and leaves only at an unescaped closing quote or by
        // failing. A field that is a lone quote has size 1, so it fails on the first pass.
        for (std::size_t i = 1;; ++i) {
            if (i >= field.size()) {
                fail("text " + quoted(field) + " has no closing quote");
            }
            if (field[i] == '"') {
                break;
            }
            if (field[i] == '\\') {
                // The bound is tested first, so a backslash that ends the field is reported as an
                // unknown escape and nothing past the field is read.
                if (i + 1 >= field.size() || (field[i + 1] != '"' && field[i + 1] != '\\')) {
                    fail("text " + quoted(field) +
                         " has an unknown escape; only \\\" and \\\\ are known");
                }
                // Moves onto the escaped character, so it is copied below without being taken for
                // the closing quote: "a\"b" becomes a"b.
                ++i;
            }
            out.push_back(field[i]);
        }
        // Decoded only for checking; the UTF-8 bytes in `out` are what is returned. The control
        // test needs code points, because bytes 0x80 to 0x9F also occur inside ordinary
        // characters: U+00C0 is encoded as C3 80.
        const std::optional<std::u32string> points = utf8::decode(out);
        if (!points) {
            fail("text " + quoted(field) + " is not UTF-8");
        }
        // Refuses U+0000 to U+001F, so a tab too, and U+007F to U+009F.
        if (std::any_of(points->begin(), points->end(),
                        [](char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); })) {
            fail("text " + quoted(field) + " holds a control character");
        }
        return out;
    }

    // Refuses a line whose field count is not `wanted`.
    void expectFields(const std::vector<std::string_view>& fields, std::size_t wanted,
                      std::string_view usage) const {
        // Callers index `fields` up to `wanted` - 1 once this returns, so it has to run before
        // they touch any argument.
        if (fields.size() < wanted) {
            // Name what is missing, from the words of the usage line.
            const std::vector<std::string_view> words = splitFields(usage);
            std::string missing;
            for (std::size_t i = fields.size(); i < wanted && i < words.size(); ++i) {
                missing += (missing.empty() ? "" : " ") + std::string(words[i]);
            }
            fail("missing " + missing + "; expected '" + std::string(usage) + "'");
        }
        // fields[wanted] is the first surplus field, the one worth showing.
        if (fields.size() > wanted) {
            fail("unexpected " + quoted(fields[wanted]) + " after the end of '" +
                 std::string(usage) + "'");
        }
    }

private:
    std::string_view source_;
    int line_;
};

// Matches the exact lower-case name; when it returns false, `phase` is left as it was.
bool phaseFromName(std::string_view name, TouchPhase& phase) {
    static constexpr std::pair<std::string_view, TouchPhase> kPhases[] = {
        {"began", TouchPhase::Began},           {"moved", TouchPhase::Moved},
        {"stationary", TouchPhase::Stationary}, {"ended", TouchPhase::Ended},
        {"cancelled", TouchPhase::Cancelled},
    };
    for (const auto& [text, value] : kPhases) {
        if (text == name) {
            phase = value;
            return true;
        }
    }
    return false;
}

// Calls `visit` with every line of `text` and its number, counting from 1.
template <class Visit>
void forEachLine(std::string_view text, Visit visit) {
    int number = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t newline = text.find('\n', start);
        const std::string_view line =
            text.substr(start, newline == std::string_view::npos ? newline : newline - start);
        // Without another newline, `start` goes one past the size, the only value that ends the
        // loop.
        start = newline == std::string_view::npos ? text.size() + 1 : newline + 1;
        visit(line, ++number);
    }
}

// Reads a script line by line, keeping what it has put down so far to refuse
// impossible events.
class ScriptChecker {
public:
    using Event = InputScript::Event;
    using Action = InputScript::Action;

    explicit ScriptChecker(std::string_view source) : source_(source) {}

    // The event of one line; nothing for a blank or comment line.
    std::optional<Event> read(std::string_view line, int number) {
        const std::vector<std::string_view> fields = splitFields(line);
        if (fields.empty()) {
            return std::nullopt;
        }
        const LineReader reader(source_, number);
        if (fields[0] != "at") {
            reader.fail("unknown command " + quoted(fields[0]) + "; lines start with 'at FRAME'");
        }
        // fields[2] is read below, so three fields are needed. A bare "at" is told that both FRAME
        // and the command are missing, "at 5" only the command.
        if (fields.size() < 3) {
            reader.fail("missing " + std::string(fields.size() < 2 ? "FRAME and " : "") +
                        "command; expected '" + std::string(kTouchUsage) + "', '" +
                        std::string(kPointerUsage) + "' or another of " + std::string(kCommands));
        }
        Event event;
        event.line = number;
        event.frame = reader.count<long long>(fields[1], "frame");
        // Equal frames pass, so several events can share a frame.
        if (event.frame < previousFrame_) {
            reader.fail("frame " + std::to_string(event.frame) + " comes after frame " +
                        std::to_string(previousFrame_) + "; lines must be in frame order");
        }
        if (fields[2] == "touch") {
            readTouch(reader, fields, event);
        } else if (fields[2] == "pointer") {
            readPointer(reader, fields, event);
        } else if (fields[2] == "type" || fields[2] == "compose") {
            const bool type = fields[2] == "type";
            reader.expectFields(fields, 4, type ? kTypeUsage : kComposeUsage);
            event.action = type ? Action::Type : Action::Compose;
            event.text = reader.text(fields[3]);
            // InputState::textTyped drops empty text, so such a line would do nothing. An empty
            // compose is allowed because InputState::composing records it as a change that clears
            // the composition.
            if (type && event.text.empty()) {
                reader.fail(
                    "type needs some text; to end what an input method composes, "
                    "write 'compose \"\"'");
            }
        } else if (fields[2] == "key") {
            readKey(reader, fields, event);
        } else {
            reader.fail("unknown command " + quoted(fields[2]) + "; expected " +
                        std::string(kCommands));
        }
        // Together with the check above, this keeps the events sorted by frame, which the binary
        // search in feed and the use of the last event in lastFrame depend on.
        previousFrame_ = event.frame;
        return event;
    }

private:
    void readTouch(const LineReader& reader, const std::vector<std::string_view>& fields,
                   Event& event) {
        reader.expectFields(fields, 7, kTouchUsage);
        event.action = Action::Touch;
        event.id = reader.count<int>(fields[3], "finger id");
        if (!phaseFromName(fields[4], event.phase)) {
            reader.fail("unknown phase " + quoted(fields[4]) +
                        "; expected began, moved, stationary, ended or cancelled");
        }
        // Both coordinates are checked before the finger's state, so a malformed line is reported
        // as such first.
        event.position = {reader.coordinate(fields[5], "x"), reader.coordinate(fields[6], "y")};
        const std::string finger = "finger " + std::to_string(event.id);
        const bool down = fingersDown_.contains(event.id);
        if (event.phase == TouchPhase::Began) {
            if (down) {
                reader.fail(finger + " began but it is already down");
            }
            fingersDown_.insert(event.id);
            return;
        }
        // Covers every phase but began, stationary included.
        if (!down) {
            reader.fail(finger + " " + std::string(fields[4]) + " but it is not down");
        }
        if (event.phase == TouchPhase::Ended || event.phase == TouchPhase::Cancelled) {
            // The id may begin again at once, even in the same frame; InputState then holds that
            // began back until the next frame.
            fingersDown_.erase(event.id);
        }
    }

    static void readKey(const LineReader& reader, const std::vector<std::string_view>& fields,
                        Event& event) {
        reader.expectFields(fields, 4, kKeyUsage);
        event.action = Action::Key;
        static constexpr std::pair<std::string_view, Key> kKeys[] = {
            {"backspace", Key::Backspace}, {"enter", Key::Enter}, {"escape", Key::Escape}};
        for (const auto& [name, key] : kKeys) {
            if (fields[3] == name) {
                event.key = key;
                return;
            }
        }
        reader.fail("unknown key " + quoted(fields[3]) + "; expected backspace, enter or escape");
    }

    // Follows a single pointer, separately from the fingers. Down and up must alternate, starting
    // with down, while a move is accepted in either state.
    void readPointer(const LineReader& reader, const std::vector<std::string_view>& fields,
                     Event& event) {
        reader.expectFields(fields, 6, kPointerUsage);
        const std::string_view what = fields[3];
        if (what == "down") {
            event.action = Action::PointerDown;
        } else if (what == "move") {
            event.action = Action::PointerMove;
        } else if (what == "up") {
            event.action = Action::PointerUp;
        } else {
            reader.fail("unknown pointer action " + quoted(what) + "; expected down, move or up");
        }
        event.position = {reader.coordinate(fields[4], "x"), reader.coordinate(fields[5], "y")};
        if (event.action == Action::PointerDown) {
            if (pointerDown_) {
                reader.fail("pointer down but it is already down");
            }
            pointerDown_ = true;
        } else if (event.action == Action::PointerUp) {
            if (!pointerDown_) {
                reader.fail("pointer up but it is not down");
            }
            pointerDown_ = false;
        }
    }

    std::string_view source_;
    // Ids that began and have not yet ended or been cancelled. Nothing requires this to be empty
    // at the end, so a script may finish with fingers down.
    std::set<int> fingersDown_;
    bool pointerDown_ = false;
    // Starts at 0, so the first event may have any frame that count accepts.
    long long previousFrame_ = 0;
};

}  // namespace

// One checker reads all the lines, since its finger, pointer and frame state must carry over from
// line to line. The first bad line throws, so no partial script is returned. Events hold their own
// copies of typed text, so `text` and `source` are not needed afterwards.
InputScript InputScript::parse(std::string_view text, std::string_view source) {
    InputScript script;
    ScriptChecker checker(source);
    forEachLine(text, [&](std::string_view line, int number) {
        if (const std::optional<Event> event = checker.read(line, number)) {
            script.events_.push_back(*event);
        }
    });
    return script;
}

// Turns a FileError into an InputScriptError, so callers see unreadable files and bad lines as one
// type. `name` stays alive through parse, whose checker holds only a view of it.
InputScript InputScript::load(const std::filesystem::path& file) {
    const std::string name = file.string();
    std::string text;
    try {
        text = readBoundedFile(file, kMaxScriptBytes);
    } catch (const FileError& e) {
        throw InputScriptError(name + ": cannot read input script: " + e.what());
    }
    return parse(text, name);
}

// Keeps no position between calls: feeding a frame twice hands its events over twice, and a frame
// number never asked for loses its events. With events at frames 0, 2, 2 and 5, feed(2) starts at
// index 1 and hands over two; feed(3) lands on the event of frame 5 and hands over none.
void InputScript::feed(long long frame, InputState& input) const {
    // Events are in frame order: find the first one of this frame.
    auto it = std::lower_bound(events_.begin(), events_.end(), frame,
                               [](const Event& e, long long f) { return e.frame < f; });
    for (; it != events_.end() && it->frame == frame; ++it) {
        // These calls only queue; the state changes at the next beginFrame. Type and Key share one
        // queue there, so their order is kept, whereas a later Compose in the same frame replaces
        // an earlier one.
        switch (it->action) {
            case Action::Touch:
                input.touchEvent(it->id, it->phase, it->position);
                break;
            case Action::PointerDown:
                input.pointerDown(it->position);
                break;
            case Action::PointerMove:
                input.pointerMove(it->position);
                break;
            case Action::PointerUp:
                input.pointerUp(it->position);
                break;
            case Action::Type:
                input.textTyped(it->text);
                break;
            case Action::Key:
                input.keyPressed(it->key);
                break;
            case Action::Compose:
                input.composing(it->text);
                break;
        }
    }
}

// The last event has the highest frame because parse refuses frames that go backwards. Frames are
// never negative, so -1 cannot be mistaken for a real one.
long long InputScript::lastFrame() const {
    return events_.empty() ? -1 : events_.back().frame;
}

}  // namespace ft::engine

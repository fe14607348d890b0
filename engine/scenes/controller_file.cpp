// Reading animation controller files into the controller's tables.
#include "engine/scenes/controller_file.h"

#include <initializer_list>
#include <nlohmann/json.hpp>

#include "engine/core/excerpt.h"
#include "engine/core/file_io.h"
#include "engine/scenes/json_text.h"
#include "platform/asset.h"

namespace ft::engine {
namespace {

using json = nlohmann::json;
using Data = AnimatorController::Data;

// The name a transition uses for "whatever state the animator is in".
constexpr const char* kAnyState = "any";
// Far above any drawn animation; it keeps frame arithmetic in range.
constexpr double kMaxFps = 1000.0;

std::string inQuotes(std::string_view s) {
    return "\"" + excerpt(s) + "\"";
}

// Refuses keys the format does not have, so a misspelt key is not silently
// ignored.
void onlyKeys(const json& object, std::initializer_list<std::string_view> allowed,
              const std::string& where) {
    // Callers check for an object first: on an array, items() would hand out the indices as keys,
    // and the message would name "0" as an unknown key.
    for (const auto& [key, value] : object.items()) {
        bool known = false;
        for (std::string_view a : allowed) {
            known = known || key == a;
        }
        if (!known) {
            throw AssetError(where + ": unknown key " + inQuotes(key));
        }
    }
}

// Only presence is checked: a key set to null is returned like any other value, and the caller's
// reader refuses it by type. The reference points into the parsed document, so it is good only
// while that document lives; readControllerFile keeps it to the end.
const json& required(const json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) {
        throw AssetError(where + ": missing " + inQuotes(key));
    }
    return *it;
}

std::string readName(const json& v, const std::string& what) {
    // The type test comes first because get on a value that is not a string would throw the JSON
    // library's own error instead of an AssetError.
    if (!v.is_string() || v.get<std::string>().empty()) {
        throw AssetError(what + " must be a non-empty string, got " + excerptJson(v));
    }
    return v.get<std::string>();
}

bool readBool(const json& v, const std::string& what) {
    if (!v.is_boolean()) {
        throw AssetError(what + " must be true or false, got " + excerptJson(v));
    }
    return v.get<bool>();
}

// The library's default object type is sorted by key, so the parameters are stored in name order,
// not file order: "walk" written before "angry" still puts "angry" at index 0. A controller
// without the key has no parameters added.
void readParameters(const json& root, Data& data) {
    auto it = root.find("parameters");
    if (it == root.end()) {
        return;
    }
    if (!it->is_object()) {
        throw AssetError("\"parameters\" must be an object of names and default values");
    }
    for (const auto& [name, value] : it->items()) {
        if (name.empty()) {
            throw AssetError("a parameter has an empty name");
        }
        data.parameters.push_back(
            {name, readBool(value, "default of parameter " + inQuotes(name))});
    }
}

Data::StateDef readState(const json& v, std::size_t number, const std::filesystem::path& file,
                         const ControllerReaders& with) {
    // Messages go by position, counted from 1, only until the name has been read; from then on
    // they use the name.
    const std::string at = "state " + std::to_string(number);
    if (!v.is_object()) {
        throw AssetError(at + " must be an object, got " + excerptJson(v));
    }
    Data::StateDef state;
    state.name = readName(required(v, "name", at), at + " name");
    const std::string where = "state " + inQuotes(state.name);
    onlyKeys(v, {"name", "frames", "fps", "loop", "hooks"}, where);
    // A state of this name could never be the source of a transition, since readTransition takes
    // the word to mean no particular source.
    if (state.name == kAnyState) {
        throw AssetError(where + ": the name is kept for transitions from any state");
    }
    if (auto f = v.find("fps"); f != v.end()) {
        // Zero is refused and the upper bound is allowed: 1000 passes, 1000.5 does not. Without
        // the key the state keeps the default of StateDef.
        if (!f->is_number() || !(f->get<double>() > 0.0 && f->get<double>() <= kMaxFps)) {
            throw AssetError(where + ": \"fps\" must be a number above 0 and at most " +
                             std::to_string(static_cast<int>(kMaxFps)) + ", got " +
                             excerptJson(*f));
        }
        state.fps = f->get<double>();
    }
    if (auto l = v.find("loop"); l != v.end()) {
        state.loop = readBool(*l, where + " \"loop\"");
    }
    if (auto h = v.find("hooks"); h != v.end()) {
        if (!h->is_array()) {
            throw AssetError(where + ": \"hooks\" must be a list of hook names");
        }
        // Hooks keep the order of the list, and a name listed twice is added twice. Each name is
        // resolved to its maker here, so an unknown one fails the load rather than the first entry
        // into the state.
        for (const json& entry : *h) {
            std::string name = readName(entry, where + " hook");
            std::optional<HookMaker> make = with.findHook(name);
            if (!make) {
                throw AssetError(where + ": unknown hook " + inQuotes(name) +
                                 " (no state hook is registered under that name)");
            }
            state.hooks.push_back({std::move(name), *make});
        }
    }
    // A missing key, null and an empty list all give a state without frames, which is accepted.
    if (auto fr = v.find("frames"); fr != v.end() && !fr->is_null()) {
        if (!fr->is_array()) {
            throw AssetError(where + ": \"frames\" must be a list of sprite paths or null");
        }
        for (std::size_t i = 0; i < fr->size(); ++i) {
            const std::string what = where + " frame " + std::to_string(i + 1);
            const std::string path = readName((*fr)[i], what);
            // Whatever standard exception the loader throws becomes an AssetError that says which
            // state and frame it was: the entry at index 2 is reported as frame 3. The path itself
            // was read outside the try, since its error already carries that prefix.
            try {
                state.frames.push_back(with.loadFrame(file, path));
            } catch (const std::exception& e) {
                throw AssetError(what + ": " + e.what());
            }
        }
    }
    return state;
}

void readStates(const json& root, Data& data, const std::filesystem::path& file,
                const ControllerReaders& with) {
    const json& states = required(root, "states", "controller");
    if (!states.is_array() || states.empty()) {
        throw AssetError("\"states\" must be a list of at least one state");
    }
    for (std::size_t i = 0; i < states.size(); ++i) {
        Data::StateDef state = readState(states[i], i + 1, file, with);
        // Looked up before the state is added; afterwards it would find itself. Names must be
        // unique because transitions and "initial" refer to states by name.
        if (data.stateIndex(state.name)) {
            throw AssetError("state " + inQuotes(state.name) + " is listed twice");
        }
        data.states.push_back(std::move(state));
    }
    // Resolved after the whole list, so it may name a state at any position. Index 0 is a valid
    // answer, which is why the optional is tested and not its value.
    const std::string initial = readName(required(root, "initial", "controller"), "\"initial\"");
    std::optional<std::size_t> index = data.stateIndex(initial);
    if (!index) {
        throw AssetError("\"initial\" names unknown state " + inQuotes(initial));
    }
    data.initial = *index;
}

// Turns names into indices, so data must already hold all states and parameters.
Data::Transition readTransition(const json& v, std::size_t number, const Data& data) {
    std::string where = "transition " + std::to_string(number);
    if (!v.is_object()) {
        throw AssetError(where + " must be an object, got " + excerptJson(v));
    }
    onlyKeys(v, {"from", "to", "when", "afterLastFrame"}, where);
    Data::Transition t;
    const std::string from = readName(required(v, "from", where), where + " \"from\"");
    const std::string to = readName(required(v, "to", where), where + " \"to\"");
    where += " (" + from + " -> " + to + ")";
    // For any state, t.from stays empty. The word has no such meaning in "to": no state can bear
    // that name, so there it is refused as unknown.
    if (from != kAnyState) {
        t.from = data.stateIndex(from);
        if (!t.from) {
            throw AssetError(where + ": unknown state " + inQuotes(from));
        }
    }
    std::optional<std::size_t> target = data.stateIndex(to);
    if (!target) {
        throw AssetError(where + ": unknown state " + inQuotes(to));
    }
    t.to = *target;
    // A missing or empty "when" leaves the transition without conditions. The value beside each
    // name is stored with the parameter's index, so false is a condition of its own and not the
    // same as leaving the name out.
    if (auto w = v.find("when"); w != v.end()) {
        if (!w->is_object()) {
            throw AssetError(where + ": \"when\" must be an object of parameter names and values");
        }
        for (const auto& [name, value] : w->items()) {
            std::optional<std::size_t> p = data.parameterIndex(name);
            if (!p) {
                throw AssetError(where + ": unknown parameter " + inQuotes(name));
            }
            t.conditions.push_back({*p, readBool(value, where + " condition " + inQuotes(name))});
        }
    }
    if (auto a = v.find("afterLastFrame"); a != v.end()) {
        t.afterLastFrame = readBool(*a, where + " \"afterLastFrame\"");
    }
    // Runs once both the source and the flag are known. A transition from any state passes, as it
    // has no single source whose looping could be checked.
    if (t.afterLastFrame && t.from && data.states[*t.from].loop) {
        throw AssetError(where + ": waits for the last frame of looping state " + inQuotes(from) +
                         ", which never ends");
    }
    return t;
}

void readTransitions(const json& root, Data& data) {
    auto it = root.find("transitions");
    if (it == root.end()) {
        return;
    }
    if (!it->is_array()) {
        throw AssetError("\"transitions\" must be a list");
    }
    // The transitions are stored in file order.
    for (std::size_t i = 0; i < it->size(); ++i) {
        data.transitions.push_back(readTransition((*it)[i], i + 1, data));
    }
}

}  // namespace

// The tables are filled step by step, so an error leaves data partly filled. It should come in
// empty: states already there would count as duplicates and shift the indices of new ones.
void readControllerFile(const std::filesystem::path& file, AnimatorController::Data& data,
                        const ControllerReaders& with) {
    json root;
    try {
        root = parseJsonText(readBoundedFile(file, kMaxJsonFileBytes));
    } catch (const FileError& e) {
        // Both kinds of failure leave as AssetError, like the format errors below. The second
        // message is one sentence that the parser's text completes.
        throw AssetError("cannot read " + excerptPath(file.string()) + ": " + e.what());
    } catch (const JsonTextError& e) {
        throw AssetError(std::string("a controller file that ") + e.what());
    }
    if (!root.is_object()) {
        throw AssetError("a controller file holds one JSON object");
    }
    onlyKeys(root, {"parameters", "initial", "states", "transitions"}, "controller");
    // The order matters: transitions look up both parameters and states, so they come last.
    readParameters(root, data);
    readStates(root, data, file, with);
    readTransitions(root, data);
}

}  // namespace ft::engine

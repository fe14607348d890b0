// Conversion of field values between JSON and component members.
#include "engine/scenes/field_codec.h"
#include "engine/core/kind_registry.h"

#include "engine/core/excerpt.h"
#include "engine/scenes/json_text.h"

#include <cmath>
#include <limits>

#include "platform/event.h"
#include "platform/object.h"
#include "platform/scene.h"

namespace ft::engine {
namespace {

using nlohmann::json;

// Converts component, data and record fields to and from JSON. readField and writeField switch on
// the field's type and hand over to a helper that finds the member from the owner pointer and
// treats it as one value or a list. Plain values pass through a reader that checks type and range,
// references are looked up by path through the caller's resolver, and records call back into
// readField and writeField for their own fields. Refusals are thrown as FieldError, and outer
// levels add the entry or key in front, so a message reads from the outside in.
const char* typeName(FieldType t) {
    switch (t) {
        case FieldType::Int:
            return "int";
        case FieldType::Float:
            return "float";
        case FieldType::Double:
            return "double";
        case FieldType::Bool:
            return "bool";
        case FieldType::String:
            return "string";
        case FieldType::Color:
            return "colour";
        case FieldType::Point2D:
            return "2D point";
        case FieldType::Point3D:
            return "3D point";
        case FieldType::ObjectRef:
            return "object reference";
        case FieldType::ComponentRef:
            return "component reference";
        case FieldType::AssetRef:
            return "asset reference";
        case FieldType::Event:
            return "event";
        case FieldType::Record:
            return "record";
    }
    return "value";
}

int readInt(const json& v) {
    // The test is on how the number was written, not on its value: 3 is accepted, 3.0 is refused.
    if (!v.is_number_integer()) {
        throw FieldError("expected a whole number, got " + excerptJson(v));
    }
    // The library keeps parsed non-negative integers as unsigned, so large ones are tested in that
    // form first. Converted straight to long long, 18446744073709551615 would become -1 and pass
    // the range check below.
    if (v.is_number_unsigned() &&
        v.get<unsigned long long>() >
            static_cast<unsigned long long>(std::numeric_limits<int>::max())) {
        throw FieldError("number " + excerptJson(v) + " does not fit a 32-bit int");
    }
    const auto n = v.get<long long>();
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
        throw FieldError("number " + excerptJson(v) + " does not fit a 32-bit int");
    }
    return static_cast<int>(n);
}

double readNumber(const json& v) {
    if (!v.is_number()) {
        throw FieldError("expected a number, got " + excerptJson(v));
    }
    return v.get<double>();
}

float readFloat(const json& v) {
    const double d = readNumber(v);
    // Converting a finite double outside float's range is undefined, so it is refused first: 1e39
    // is rejected, since a float ends near 3.4e38. Values too small for a float are let through,
    // and 1e-50 becomes 0.
    if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) {
        throw FieldError("number " + excerptJson(v) + " does not fit a float");
    }
    return static_cast<float>(d);
}

bool readBool(const json& v) {
    if (!v.is_boolean()) {
        throw FieldError("expected true or false, got " + excerptJson(v));
    }
    return v.get<bool>();
}

std::string readString(const json& v) {
    if (!v.is_string()) {
        throw FieldError("expected a string, got " + excerptJson(v));
    }
    return v.get<std::string>();
}

// Gives 0 to 15, or -1 for any other character: '7' gives 7, 'b' and 'B' both give 11. The caller
// must test the sign before using the result.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

Color readColor(const json& v) {
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            // Alpha starts at 1, so the six-digit form, which never writes the fourth channel, is
            // opaque.
            float channels[4] = {0, 0, 0, 1};
            bool ok = true;
            // Steps through the digit pairs after the '#', with i / 2 as the channel. "#FF8000"
            // gives i = 0, 2, 4: FF is 255 / 255 = 1, 80 is 128 / 255, about 0.502, and 00 is 0.
            // Nine characters add i = 6 for alpha.
            for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
                const int hi = hexDigit(s[i + 1]);
                const int lo = hexDigit(s[i + 2]);
                // One bad digit clears ok for good. The channel computed from a -1 is meaningless,
                // but it is never returned, because the string is then refused below.
                ok = ok && hi >= 0 && lo >= 0;
                channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            if (ok) {
                return {channels[0], channels[1], channels[2], channels[3]};
            }
        }
        throw FieldError("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + excerptJson(v));
    }
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        // Channels given as numbers are fractions where 1 is full, not 0 to 255, and they are not
        // clamped. Three of them mean opaque, as with the short hex form.
        Color c{readFloat(v[0]), readFloat(v[1]), readFloat(v[2]),
                v.size() == 4 ? readFloat(v[3]) : 1.0f};
        return c;
    }
    throw FieldError("expected a colour [r, g, b, a] or \"#RRGGBBAA\", got " + excerptJson(v));
}

Vec2 readVec2(const json& v) {
    if (!v.is_array() || v.size() != 2) {
        throw FieldError("expected a 2D point [x, y], got " + excerptJson(v));
    }
    return {readFloat(v[0]), readFloat(v[1])};
}

Vec3 readVec3(const json& v) {
    if (!v.is_array() || v.size() != 3) {
        throw FieldError("expected a 3D point [x, y, z], got " + excerptJson(v));
    }
    return {readFloat(v[0]), readFloat(v[1]), readFloat(v[2])};
}

// What one reference entry names; nullptr for null.
Trackable* readRef(const FieldInfo& field, const json& v, const RefResolver& resolve) {
    // Null is a valid value meaning no target. A path that leads nowhere is an error instead, so a
    // misspelt path does not quietly become an empty reference.
    if (v.is_null()) {
        return nullptr;
    }
    if (!v.is_string()) {
        throw FieldError("expected a path string or null, got " + excerptJson(v));
    }
    const std::string path = v.get<std::string>();
    // Asset paths go to the asset resolver and never touch the scene. Whatever it throws is turned
    // into one of this codec's errors, so that handlers further out can add the entry or key.
    if (field.type == FieldType::AssetRef) {
        try {
            return &resolve.asset(*field.asset, path);
        } catch (const std::exception& e) {
            // Failures of optional asset kinds leave as a type of their own, so a caller can tell
            // them from other refused values.
            if (field.asset->optional) {
                throw OptionalAssetError(e.what());
            }
            throw FieldError(e.what());
        }
    }
    GameObject* object = resolve.object(path);
    if (!object) {
        throw FieldError("no object at path \"" + excerpt(path) + "\" in this scene");
    }
    // The path names only an object; the field itself picks what on that object it can hold. Null
    // here means the object exists but has nothing suitable, hence a message different from the
    // one above.
    Trackable* target = field.pickOnObject(*object);
    if (!target) {
        throw FieldError("object \"" + excerpt(path) + "\" has no " + field.targetKind());
    }
    return target;
}

EventBinding readBinding(const json& v, const RefResolver& resolve) {
    if (!v.is_object()) {
        throw FieldError("expected an event binding {\"object\": ..., \"method\": ...}, got " +
                         excerptJson(v));
    }
    // Unknown entries are refused before required ones are looked for, so a misspelt "methd" is
    // named in the error instead of being reported as a missing "method".
    for (const auto& [key, value] : v.items()) {
        if (key != "object" && key != "component" && key != "method" && key != "argument") {
            throw FieldError("event binding has an unknown entry \"" + excerpt(key) + "\"");
        }
    }
    if (!v.contains("object") || !v.contains("method")) {
        throw FieldError("event binding needs \"object\" and \"method\"");
    }
    const std::string path = readString(v["object"]);
    const std::string method = readString(v["method"]);
    GameObject* object = resolve.object(path);
    if (!object) {
        throw FieldError("event binding: no object at path \"" + excerpt(path) + "\"");
    }
    const std::string kind = v.contains("component") ? readString(v["component"]) : std::string();
    EventBinding binding;
    const MethodInfo* info = nullptr;
    // The first component, in the object's order, that has the method becomes the target.
    // "component" narrows the search to one kind, which matters when several kinds on the object
    // share a method name.
    for (const auto& c : object->components()) {
        if (!kind.empty() && c->kindName() != kind) {
            continue;
        }
        if (const MethodInfo* m = c->kind().method(method)) {
            binding.target = Ref<Component>(c.get());
            info = m;
            break;
        }
    }
    // Reached both when no component of the wanted kind exists and when none of those looked at
    // has the method; the message covers either case.
    if (!info) {
        throw FieldError("event binding: no component" + (kind.empty() ? "" : " " + kind) +
                         " on \"" + excerpt(path) + "\" has a method \"" + excerpt(method) + "\"");
    }
    binding.method = method;
    if (v.contains("argument")) {
        // Set for any "argument" entry, even null, so an explicit empty reference stays distinct
        // from a binding that passes nothing. The value is decoded against the method found above,
        // so the search has to come first.
        binding.hasArgument = true;
        binding.argument = readArgument(*info, v["argument"], resolve);
    }
    return binding;
}

// Calls `read` on every entry of a list, naming the entry in its refusal.
template <class Read>
void forEachEntry(const json& list, Read read) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        try {
            read(list[i]);
        } catch (const FieldError& e) {
            // Entries count from 0: a bad third value in a list of ints reads "entry 2: expected a
            // whole number, got ...".
            throw FieldError("entry " + std::to_string(i) + ": " + e.what());
        }
    }
}

// T must be exactly the member's element type: the address is a void pointer and the casts check
// nothing. readField is where each field type is paired with its T.
template <class T, class Read>
void readScalarOrList(const FieldInfo& field, void* c, const json& v, Read read) {
    void* address = field.address(c);
    if (field.list) {
        if (!v.is_array()) {
            throw FieldError("expected a list, got " + excerptJson(v));
        }
        auto& list = *static_cast<std::vector<T>*>(address);
        // The old list is dropped before the new entries are read, so a refusal at entry 2 leaves
        // entries 0 and 1 in place. A single value is assigned only once its reader has returned,
        // and so keeps its old content on failure.
        list.clear();
        forEachEntry(v, [&](const json& entry) { list.push_back(read(entry)); });
    } else {
        *static_cast<T*>(address) = read(v);
    }
}

// A component is written as the path of the object it sits on, the same form readRef accepts; the
// field's type decides on reading which component is meant. Anything that is not an object,
// component or asset falls back to its description.
json writeRef(const Trackable* t) {
    if (!t) {
        return nullptr;
    }
    if (auto* o = dynamic_cast<const GameObject*>(t)) {
        return o->path();
    }
    if (auto* c = dynamic_cast<const Component*>(t)) {
        return c->gameObject().path();
    }
    if (auto* a = dynamic_cast<const Asset*>(t)) {
        return a->path();
    }
    return t->describe();
}

// Both an unset argument and an empty reference come out as null; other values use the library's
// own conversion.
json writeArg(const MethodArg& arg) {
    return std::visit(
        [](const auto& v) -> json {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) {
                return nullptr;
            } else if constexpr (std::is_same_v<V, Ref<Trackable>>) {
                return writeRef(v.get());
            } else {
                return v;
            }
        },
        arg);
}

template <class T, class Write>
json writeScalarOrList(const FieldInfo& field, void* c, Write write) {
    void* address = field.address(c);
    if (field.list) {
        json out = json::array();
        // The const reference matters for lists of bool: std::vector<bool> yields proxies, and
        // each converts to a temporary bool that this reference can bind to. A plain T& would not
        // compile.
        for (const T& item : *static_cast<std::vector<T>*>(address)) {
            out.push_back(write(item));
        }
        return out;
    }
    return write(*static_cast<T*>(address));
}

void readRefs(const FieldInfo& field, void* c, const json& v, const RefResolver& resolve) {
    // Targets are gathered first and handed over in one call, so a bad path in the middle of a
    // list leaves the field's old references untouched. Null entries are passed on as null
    // pointers, keeping the others in position.
    std::vector<Trackable*> targets;
    if (field.list) {
        if (!v.is_array()) {
            throw FieldError("expected a list of paths, got " + excerptJson(v));
        }
        forEachEntry(v,
                     [&](const json& entry) { targets.push_back(readRef(field, entry, resolve)); });
    } else {
        targets.push_back(readRef(field, v, resolve));
    }
    field.setRefs(c, targets);
}

// One entry of a list of records: an object of the record's fields.
void readRecord(const FieldInfo& field, void* record, const json& entry, const std::string& where,
                const RefResolver& resolve) {
    if (!entry.is_object()) {
        throw FieldError(where + ": expected a JSON object, got " + excerptJson(entry));
    }
    // Only keys present in the entry are written; the rest of the record keeps its defaults.
    for (const auto& [key, value] : entry.items()) {
        const FieldInfo* sub = nullptr;
        for (const FieldInfo& f : field.recordFields) {
            if (f.name == key) {
                sub = &f;
            }
        }
        if (!sub) {
            throw FieldError(where + ": unknown entry \"" + excerpt(key) + "\"");
        }
        try {
            readField(*sub, record, value, resolve);
        } catch (const FieldError& e) {
            // Place, key and expected type are put before the inner reason, as in: entry 1,
            // "speed": expected float: expected a number, got true.
            throw FieldError(where + ", \"" + excerpt(key) + "\": expected " + fieldTypeName(*sub) +
                             ": " + e.what());
        }
    }
}

void readRecords(const FieldInfo& field, void* c, const json& v, const RefResolver& resolve) {
    if (!v.is_array()) {
        throw FieldError("expected a list of records, got " + excerptJson(v));
    }
    // Start from default records: entries leave out what they do not set.
    field.resizeRecords(c, 0);
    // The list gets its full size before any record is read, since growing it later could move
    // records that recordAt has already pointed to.
    field.resizeRecords(c, v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        readRecord(field, field.recordAt(c, i), v[i], "entry " + std::to_string(i), resolve);
    }
}

void readEvent(const FieldInfo& field, void* c, const json& v, const RefResolver& resolve) {
    if (!v.is_array()) {
        throw FieldError("expected a list of event bindings, got " + excerptJson(v));
    }
    auto& event = *static_cast<SceneEvent*>(field.address(c));
    // Bindings in the file replace those already there instead of adding to them. Each is appended
    // only once fully read, so after a refusal the event holds the bindings before the bad one.
    event.bindings.clear();
    forEachEntry(v,
                 [&](const json& entry) { event.bindings.push_back(readBinding(entry, resolve)); });
}

}  // namespace

std::string fieldTypeName(const FieldInfo& field) {
    std::string name = typeName(field.type);
    // The plural is just an added "s", so a list of Color fields is called "list of colours".
    return field.list ? "list of " + name + "s" : name;
}

json writeColor(const Color& c) {
    // Four numbers are written, not hex, so channels above 1 or between two steps of 1/255 are not
    // rounded to a byte. readColor accepts this form.
    return json::array({c.r, c.g, c.b, c.a});
}
json writeVec3(Vec3 v) {
    return json::array({v.x, v.y, v.z});
}

// The method's declared type decides how the value is read, not the look of the JSON: 1 is fine
// for an int or a float argument but refused for a bool.
MethodArg readArgument(const MethodInfo& method, const json& value, const RefResolver& resolve) {
    switch (method.arg) {
        case ArgType::None:
            throw FieldError("method \"" + method.name + "\" takes no argument");
        case ArgType::Int:
            return readInt(value);
        case ArgType::Float:
            return readFloat(value);
        case ArgType::Bool:
            return readBool(value);
        case ArgType::String:
            return readString(value);
        case ArgType::Reference: {
            if (value.is_null()) {
                // An empty reference is still a value of the reference kind, not the absence of an
                // argument.
                return Ref<Trackable>();
            }
            const std::string path = readString(value);
            GameObject* object = resolve.object(path);
            if (!object) {
                throw FieldError("argument: no object at path \"" + excerpt(path) + "\"");
            }
            // The object itself is tried before its components, so a method that accepts both
            // receives the object. Otherwise the first acceptable component, in the object's
            // order, is taken.
            if (method.accepts(object)) {
                return Ref<Trackable>(object);
            }
            for (const auto& c : object->components()) {
                if (method.accepts(c.get())) {
                    return Ref<Trackable>(c.get());
                }
            }
            throw FieldError("argument: object \"" + excerpt(path) + "\" has no " +
                             method.argKind());
        }
    }
    return {};
}

// The owner pointer must be of the type the field was described for, because the helpers cast the
// member's address without a check. For records it points at the record, not at the component that
// holds the list.
void readField(const FieldInfo& field, void* c, const json& v, const RefResolver& resolve) {
    switch (field.type) {
        case FieldType::Int:
            return readScalarOrList<int>(field, c, v, readInt);
        case FieldType::Float:
            return readScalarOrList<float>(field, c, v, readFloat);
        case FieldType::Double:
            return readScalarOrList<double>(field, c, v, readNumber);
        case FieldType::Bool:
            return readScalarOrList<bool>(field, c, v, readBool);
        case FieldType::String:
            return readScalarOrList<std::string>(field, c, v, readString);
        case FieldType::Color:
            return readScalarOrList<Color>(field, c, v, readColor);
        case FieldType::Point2D:
            return readScalarOrList<Vec2>(field, c, v, readVec2);
        case FieldType::Point3D:
            return readScalarOrList<Vec3>(field, c, v, readVec3);
        case FieldType::ObjectRef:
        case FieldType::ComponentRef:
        case FieldType::AssetRef:
            return readRefs(field, c, v, resolve);
        case FieldType::Record:
            return readRecords(field, c, v, resolve);
        case FieldType::Event:
            return readEvent(field, c, v, resolve);
    }
}

json writeField(const FieldInfo& field, void* c) {
    // Used for types the JSON library converts by itself; colours, points and references need
    // writers of their own.
    auto same = [](const auto& x) { return json(x); };
    switch (field.type) {
        case FieldType::Int:
            return writeScalarOrList<int>(field, c, same);
        case FieldType::Float:
            return writeScalarOrList<float>(field, c, same);
        case FieldType::Double:
            return writeScalarOrList<double>(field, c, same);
        case FieldType::Bool:
            return writeScalarOrList<bool>(field, c, same);
        case FieldType::String:
            return writeScalarOrList<std::string>(field, c, same);
        case FieldType::Color:
            return writeScalarOrList<Color>(field, c, writeColor);
        case FieldType::Point2D:
            return writeScalarOrList<Vec2>(field, c, [](Vec2 p) {
                return json::array({p.x, p.y});
            });
        case FieldType::Point3D:
            return writeScalarOrList<Vec3>(field, c, writeVec3);
        case FieldType::ObjectRef:
        case FieldType::ComponentRef:
        case FieldType::AssetRef: {
            const auto targets = field.getRefs(c);
            if (!field.list) {
                // A single reference with no target is written as null, which readRef takes back
                // as empty.
                return writeRef(targets.empty() ? nullptr : targets[0]);
            }
            json out = json::array();
            for (const Trackable* t : targets) {
                out.push_back(writeRef(t));
            }
            return out;
        }
        case FieldType::Record: {
            json out = json::array();
            for (std::size_t i = 0; i < field.recordCount(c); ++i) {
                void* record = field.recordAt(c, i);
                json entry = json::object();
                // Every field of the record is written, including those still at their defaults,
                // so a dumped record can hold more entries than the file it was read from.
                for (const FieldInfo& f : field.recordFields) {
                    entry[f.name] = writeField(f, record);
                }
                out.push_back(std::move(entry));
            }
            return out;
        }
        case FieldType::Event: {
            json out = json::array();
            for (const EventBinding& b : static_cast<SceneEvent*>(field.address(c))->bindings) {
                json entry{{"object", writeRef(b.target.get())}, {"method", b.method}};
                // Written only when the binding carries one, so a null here means an empty
                // reference was given, not that the argument was left out.
                if (b.hasArgument) {
                    entry["argument"] = writeArg(b.argument);
                }
                out.push_back(std::move(entry));
            }
            return out;
        }
    }
    return nullptr;
}

}  // namespace ft::engine

// Scene files: one good file with a field of every type, and a table of bad
// files, each refused whole with one error line that says where the fault is.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/scene_manager.h"
#include "platform/asset.h"
#include "platform/event.h"
#include "platform/kind.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "tests/core/engine_fixture.h"

namespace ft::test {
namespace {

// What scene files refer to: counts creations, takes an int by name.
struct FileTarget : Component {
    // One count for the whole process, shared by every instance, so it outlives a test. The
    // SceneFiles constructor sets it back to 0; without that, creations from an earlier test would
    // be counted in the next one.
    static inline int created = 0;
    std::string label;
    std::vector<std::string> got;
    // Counts onCreate calls, not constructions: a component under an inactive object exists and
    // can be referred to while the count stays as it was.
    void onCreate() override { ++created; }
    // Appends in call order and puts the type in the text, so a test can check both which argument
    // arrived and which event binding ran first.
    void Take(int value) { got.push_back("int " + std::to_string(value)); }
};
// The quoted name is what scene files give as "kind". "Take" has to be registered as a method,
// because the event bindings in the files find it by that name.
FT_COMPONENT(FileTarget, "CoreFileTarget") {
    k.field("label", &FileTarget::label);
    k.method("Take", &FileTarget::Take);
}

// A field of every type a scene file can set, and a list of each.
struct AllFields : Component {
    // The starting values of the plain fields differ from what kGood sets, so a field the reader
    // skipped would fail its check instead of passing by luck.
    int i = 0;
    float f = 0;
    double d = 0;
    bool b = false;
    std::string s;
    // Four fields of one type, one for each way a file may write a colour: four numbers, three
    // numbers, six hex digits and eight hex digits.
    Color colourArray, colourRgb, colourHex, colourHexAlpha;
    Vec2 p2{0, 0};
    Vec3 p3{0, 0, 0};
    Ref<GameObject> obj;
    // Written in a file as the path of an object, like obj above, but it resolves to the
    // FileTarget on that object. A path to an object without one is refused.
    Ref<FileTarget> target;
    // Here the text is the path of an asset, such as notes/hello.txt, not of an object in the
    // scene.
    Ref<TextAsset> text;
    std::vector<int> ints;
    std::vector<float> floats;
    std::vector<double> doubles;
    std::vector<std::string> strings;
    std::vector<Color> colours;
    std::vector<Vec2> points2;
    std::vector<Vec3> points3;
    // Entries are object paths, or null for a slot that stays unassigned.
    std::vector<Ref<GameObject>> objs;
    std::vector<Ref<FileTarget>> targets;
    std::vector<Ref<TextAsset>> texts;
    SceneEvent clicked;
};
// Each name here is a key that kGood and the bad cases write under "fields". A key that is not
// registered is refused as an unknown field, so a new member needs its line here too.
FT_COMPONENT(AllFields, "CoreFileAll") {
    k.field("i", &AllFields::i);
    k.field("f", &AllFields::f);
    k.field("d", &AllFields::d);
    k.field("b", &AllFields::b);
    k.field("s", &AllFields::s);
    k.field("colourArray", &AllFields::colourArray);
    k.field("colourRgb", &AllFields::colourRgb);
    k.field("colourHex", &AllFields::colourHex);
    k.field("colourHexAlpha", &AllFields::colourHexAlpha);
    k.field("p2", &AllFields::p2);
    k.field("p3", &AllFields::p3);
    k.field("obj", &AllFields::obj);
    k.field("target", &AllFields::target);
    k.field("text", &AllFields::text);
    k.field("ints", &AllFields::ints);
    k.field("floats", &AllFields::floats);
    k.field("doubles", &AllFields::doubles);
    k.field("strings", &AllFields::strings);
    k.field("colours", &AllFields::colours);
    k.field("points2", &AllFields::points2);
    k.field("points3", &AllFields::points3);
    k.field("objs", &AllFields::objs);
    k.field("targets", &AllFields::targets);
    k.field("texts", &AllFields::texts);
    k.field("clicked", &AllFields::clicked);
}

// A component that cannot be made (its constructor fails).
struct Unmakeable : Component {
    // The text thrown must turn up in the refusal: the "component that cannot be made" case looks
    // for it in the error line.
    Unmakeable() { throw std::runtime_error("no room for it"); }
};
// Registered with no fields so that the kind is known. The load then gets as far as constructing
// it, instead of stopping at "unknown component kind".
FT_COMPONENT(Unmakeable, "CoreUnmakeable") {}

using Names = std::vector<std::string>;

// One row of a table of refusals: the label for failure output, the whole text of the scene file,
// and what the error must mention.
struct BadCase {
    const char* what;
    std::string file;
    std::vector<std::string> says;  // parts the error line must hold
};

// Shared ground for the scene file tests: a scene made in code that a refused load must leave
// alone, two text assets, and the helper that checks a refusal.
class SceneFiles : public EngineFixture {
protected:
    // "Code" is loaded before any file is tried, so a refused load has something it could wrongly
    // replace. The two notes are the assets that the good file and several bad ones name.
    SceneFiles() {
        scenes::create("Code");
        FileTarget::created = 0;
        writeFile("notes/hello.txt", "hello");
        writeFile("notes/deep/other.txt", "other");
    }

    // Keeps the order of scenes::loaded(), which the background test relies on when it expects
    // Code before Good.
    static Names loadedNames() {
        Names names;
        for (Scene* s : scenes::loaded()) {
            names.push_back(s->name());
        }
        return names;
    }

    // Loads `c.file` as the scene "Bad", which must be refused with one short
    // error line that names the file and holds every part of c.says, with
    // nothing loaded or made.
    void expectRefused(const BadCase& c) {
        writeScene("Bad", c.file);
        // Each case starts from an empty log, so the count of one below belongs to this load and
        // not to the case before it.
        log_.clear();
        EXPECT_FALSE(engine().sceneManager().load("Bad", LoadMode::Single));
        // A failed ASSERT leaves this helper but not the test that called it, so the loop goes on
        // to its next case. The text is cut to 500 characters because some cases hold a megabyte
        // of input.
        ASSERT_EQ(errors(), 1) << errorText().substr(0, 500);
        const std::string line = log_.lines().back().text;
        EXPECT_NE(line.find("Bad.json"), std::string::npos) << line.substr(0, 500);
        // The bound is on the whole line, so a quoted value or name has to be cut short however
        // long it is in the file.
        EXPECT_LT(line.size(), 400u) << line.substr(0, 500);
        EXPECT_EQ(line.find('\n'), std::string::npos) << line.substr(0, 500);
        // 0x1b is the escape character that starts terminal control sequences. Together with the
        // newline check it shows that text from the file cannot start a new log line or steer a
        // terminal.
        EXPECT_EQ(line.find('\x1b'), std::string::npos) << line.substr(0, 500);
        for (const std::string& part : c.says) {
            EXPECT_NE(line.find(part), std::string::npos) << "missing " << part << " in: " << line;
        }
        // The good file's tests also run a frame before they look at what is loaded, so a scene
        // wrongly left waiting to load would show up here.
        frame();
        EXPECT_EQ(loadedNames(), Names{"Code"});
        // This holds for every case of a loop only because no case creates a FileTarget. Loading a
        // good file before expectRefused in the same test would break it.
        EXPECT_EQ(FileTarget::created, 0);
    }
};

// Root names Child, Target and Hidden/Inner before they appear, so references must be resolved
// after all objects exist. Parents are different: each stands before its children. Four objects
// carry a CoreFileTarget: Target, Hidden, Inner and Off. The tests below count on that number and
// on which of them are inactive or disabled.
const char* kGood = R"({"version": 1, "objects": [
  {"name": "Root", "tag": "Board", "layer": 5, "position": [1, 2, 3], "scale": [2, 2, 1],
   "components": [{"kind": "CoreFileAll", "fields": {
     "i": -42, "f": 0.25, "d": 0.1, "b": true, "s": "h\u00e9llo \"quoted\"",
     "colourArray": [0.1, 0.2, 0.3, 0.4], "colourRgb": [1, 0.5, 0],
     "colourHex": "#FF8000", "colourHexAlpha": "#0000ff80",
     "p2": [1.5, -2.5], "p3": [1, 2, 3e-3],
     "obj": "Root/Child", "target": "Target", "text": "notes/hello.txt",
     "ints": [1, -2, 2147483647, -2147483648], "floats": [0.5, 1, -3], "doubles": [1e-300, 2.5],
     "strings": ["a", ""], "colours": ["#000000", [1, 1, 1]],
     "points2": [[0, 0], [1, 2]], "points3": [[1, 2, 3]],
     "objs": ["Root", null, "Hidden/Inner"], "targets": ["Target", "Hidden"],
     "texts": ["notes/hello.txt", "notes/deep/other.txt"],
     "clicked": [{"object": "Target", "method": "Take", "argument": 7},
                 {"object": "Target", "component": "CoreFileTarget", "method": "Take"}]}}]},
  {"name": "Child", "parent": "Root", "position": [0.5, 0, 0]},
  {"name": "Target", "components": [{"kind": "CoreFileTarget", "fields": {"label": "target"}}]},
  {"name": "Hidden", "active": false,
   "components": [{"kind": "CoreFileTarget", "fields": {"label": "hidden"}}]},
  {"name": "Inner", "parent": "Hidden",
   "components": [{"kind": "CoreFileTarget", "fields": {"label": "inner"}}]},
  {"name": "Off", "components": [{"kind": "CoreFileTarget", "enabled": false}]}
]})";

TEST_F(SceneFiles, GoodFileSetsEveryFieldType) {
    writeScene("Good", kGood);
    scenes::load("Good");
    frame();
    // Checked with ASSERT because the next lines use the active scene; if the load had failed they
    // would look for these objects in the wrong one.
    ASSERT_EQ(loadedNames(), Names{"Good"}) << errorText();
    EXPECT_EQ(errors(), 0) << errorText();
    Scene& scene = *scenes::active();

    GameObject* root = scene.find("Root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->tag(), "Board");
    EXPECT_EQ(root->layer(), 5);
    EXPECT_EQ(root->position(), Vec3(1, 2, 3));
    EXPECT_EQ(root->localScale(), Vec3(2, 2, 1));
    // position() includes the parent. The file gives Child x 0.5, Root doubles it to 1 and adds
    // its own x of 1, making 2; y and z are 0 and so take Root's 2 and 3.
    EXPECT_EQ(scene.find("Root/Child")->position(), Vec3(2, 2, 3));

    const auto* all = root->getComponent<AllFields>();
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->i, -42);
    EXPECT_EQ(all->f, 0.25f);
    // Compared as a double. A value that had passed through float on the way would be about
    // 0.1000000015 and fail.
    EXPECT_EQ(all->d, 0.1);
    EXPECT_TRUE(all->b);
    EXPECT_EQ(all->s, "h\xc3\xa9llo \"quoted\"");
    EXPECT_EQ(all->colourArray, (Color{0.1f, 0.2f, 0.3f, 0.4f}));
    // Three numbers leave alpha out, and it becomes 1.
    EXPECT_EQ(all->colourRgb, (Color{1, 0.5f, 0, 1}));
    // Hex 80 is 128, so green is 128/255, about 0.502, not exactly a half. Six digits also leave
    // alpha at 1.
    EXPECT_EQ(all->colourHex, (Color{1, 128.0f / 255.0f, 0, 1}));
    // The last two of eight digits are alpha. The file writes this one in lower case and the one
    // above in upper case, so both are read.
    EXPECT_EQ(all->colourHexAlpha, (Color{0, 0, 1, 128.0f / 255.0f}));
    EXPECT_EQ(all->p2, Vec2(1.5f, -2.5f));
    EXPECT_EQ(all->p3, Vec3(1, 2, 3e-3f));

    GameObject* target = scene.find("Target");
    GameObject* hidden = scene.find("Hidden");
    ASSERT_NE(target, nullptr);
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(all->obj.get(), scene.find("Root/Child"));
    EXPECT_EQ(all->target.get(), target->getComponent<FileTarget>());
    // Stops the test here if the asset is absent, since the next lines read through the reference.
    ASSERT_TRUE(all->text);
    EXPECT_EQ(all->text->text(), "hello");
    EXPECT_EQ(all->text->path(), "notes/hello.txt");

    // The smallest int is written as a difference because 2147483648 without its sign does not fit
    // an int. Both ends of the range must load; one step beyond either is refused in the table of
    // bad files.
    EXPECT_EQ(all->ints, (std::vector<int>{1, -2, 2147483647, -2147483647 - 1}));
    EXPECT_EQ(all->floats, (std::vector<float>{0.5f, 1, -3}));
    EXPECT_EQ(all->doubles, (std::vector<double>{1e-300, 2.5}));
    EXPECT_EQ(all->strings, (std::vector<std::string>{"a", ""}));
    // The two entries use different spellings, hex and numbers, in one list.
    EXPECT_EQ(all->colours, (std::vector<Color>{{0, 0, 0, 1}, {1, 1, 1, 1}}));
    EXPECT_EQ(all->points2, (std::vector<Vec2>{{0, 0}, {1, 2}}));
    EXPECT_EQ(all->points3, (std::vector<Vec3>{{1, 2, 3}}));
    ASSERT_EQ(all->objs.size(), 3u);
    EXPECT_EQ(all->objs[0].get(), root);
    // A null entry keeps its place in the list, so the entry after it is still number 2.
    EXPECT_FALSE(all->objs[1].assigned());
    EXPECT_EQ(all->objs[2].get(), scene.find("Hidden/Inner"));
    ASSERT_EQ(all->targets.size(), 2u);
    EXPECT_EQ(all->targets[0].get(), target->getComponent<FileTarget>());
    // Hidden is inactive and its component has not had onCreate yet, but a reference to it
    // resolves all the same.
    EXPECT_EQ(all->targets[1].get(), hidden->getComponent<FileTarget>());
    ASSERT_EQ(all->texts.size(), 2u);
    EXPECT_EQ(all->texts[0].get(), all->text.get());  // one asset, cached
    EXPECT_EQ(all->texts[1]->text(), "other");

    ASSERT_EQ(all->clicked.bindings.size(), 2u);
    // The object itself is not const, only this pointer to it, so the cast is legal. The first
    // binding has a fixed argument and passes 7 whatever is raised; the second has none and passes
    // on the 3. They run in file order, which gives "int 7" then "int 3".
    const_cast<AllFields*>(all)->clicked.raise(3);
    EXPECT_EQ(target->getComponent<FileTarget>()->got, (Names{"int 7", "int 3"}));
    EXPECT_EQ(errors(), 0) << errorText();
}

TEST_F(SceneFiles, InactiveObjectsOfAFileAreCreatedOnlyWhenSwitchedOn) {
    writeScene("Good", kGood);
    scenes::load("Good");
    frame();
    ASSERT_EQ(loadedNames(), Names{"Good"}) << errorText();
    // Target and the disabled one on Off; nothing under Hidden.
    EXPECT_EQ(FileTarget::created, 2);
    Scene& scene = *scenes::active();
    auto* off = scene.find("Off")->getComponent<FileTarget>();
    // Being disabled did not stop onCreate: this component is one of the two counted above.
    EXPECT_FALSE(off->enabled());
    EXPECT_FALSE(off->isActiveAndEnabled());
    GameObject* hidden = scene.find("Hidden");
    EXPECT_FALSE(hidden->activeSelf());
    // activeSelf() is the object's own switch. Inner's is on although its parent keeps it
    // inactive, which is why switching on Hidden alone is enough below.
    EXPECT_TRUE(scene.find("Hidden/Inner")->activeSelf());
    // A few more frames show that creation under Hidden is held back, not just late.
    frames(3);
    EXPECT_EQ(FileTarget::created, 2);

    hidden->setActive(true);
    // Both components, on Hidden and on Inner, are created inside setActive with no frame in
    // between: 2 + 2 = 4.
    EXPECT_EQ(FileTarget::created, 4);
    // The label from the file was kept while the object waited to be switched on.
    EXPECT_EQ(hidden->getComponent<FileTarget>()->label, "hidden");
}

// A file with one CoreFileAll on "Root", given `fields`, and a Target.
std::string withFields(const std::string& fields) {
    return R"({"objects": [
      {"name": "Target", "components": [{"kind": "CoreFileTarget"}]},
      {"name": "Root", "components": [{"kind": "CoreFileAll", "fields": {)" +
           fields + R"(}}]}]})";
}

// A file of the given object entries after a good Target.
std::string withObjects(const std::string& objects) {
    // Everything is on one line unless the caller's text breaks it, and Target adds one object and
    // one component to any total. The text must hold at least one entry, or the comma before it
    // makes the JSON invalid.
    return R"({"objects": [{"name": "Target", "components": [{"kind": "CoreFileTarget"}]}, )" +
           objects + "]}";
}

// The parts that say where a bad field is, followed by what the case adds. With nothing added, the
// case checks the place but not the reason.
std::vector<std::string> inField(const char* field, std::vector<std::string> more) {
    std::vector<std::string> says{"object \"Root\"", "component \"CoreFileAll\"",
                                  std::string("field \"") + field + "\""};
    says.insert(says.end(), more.begin(), more.end());
    return says;
}

TEST_F(SceneFiles, BadFilesAreRefusedWholeWithOneErrorSayingWhere) {
    // Entries and objects are numbered from 0: in [1, "2"] the bad one is entry 1, and the
    // nameless object after Target is #1. Whole floats such as 2.0 are not ints. 1e39 is a valid
    // double but beyond float's 3.4e38, so its field is refused, while 1e400 is beyond double as
    // well and is refused without a field being named.
    const BadCase cases[] = {
        {"bad JSON", R"({"objects": [{"name": "A",)", {"not valid JSON"}},
        {"not an object", R"([1, 2])", {"JSON object"}},
        {"no object list", R"({"things": []})", {"unknown top-level entry \"things\""}},
        {"number beyond any float", withFields(R"("d": 1e400)"), {"1e400"}},
        {"unknown field", withFields(R"("nope": 1)"), inField("nope", {"unknown field"})},
        {"string for float", withFields(R"("f": "0.5")"), inField("f", {"expected float"})},
        {"bool for float", withFields(R"("f": false)"), inField("f", {"expected float"})},
        {"float for int", withFields(R"("i": 1.5)"), inField("i", {"expected int"})},
        {"whole float for int", withFields(R"("i": 2.0)"), inField("i", {"expected int"})},
        {"bool for int", withFields(R"("i": true)"), inField("i", {"expected int"})},
        {"int above range", withFields(R"("i": 2147483648)"), inField("i", {"does not fit"})},
        {"int below range", withFields(R"("i": -2147483649)"), inField("i", {"does not fit"})},
        {"int far above range", withFields(R"("i": 18446744073709551615)"),
         inField("i", {"does not fit"})},
        {"float above range", withFields(R"("f": 1e39)"), inField("f", {"does not fit"})},
        {"number for string", withFields(R"("s": 5)"), inField("s", {"expected string"})},
        {"number for bool", withFields(R"("b": 1)"), inField("b", {"expected bool"})},
        {"scalar for list", withFields(R"("ints": 5)"), inField("ints", {"list"})},
        {"bad list entry", withFields(R"("ints": [1, "2"])"), inField("ints", {"entry 1"})},
        {"bad hex colour", withFields(R"("colourHex": "#GG0000")"),
         inField("colourHex", {"#GG0000"})},
        {"short hex colour", withFields(R"("colourHex": "#FFF")"), inField("colourHex", {})},
        {"two-channel colour", withFields(R"("colourArray": [1, 0])"),
         inField("colourArray", {"colour"})},
        {"3D point for 2D", withFields(R"("p2": [1, 2, 3])"), inField("p2", {"2D point"})},
        {"missing object", withFields(R"("obj": "Ghost")"), inField("obj", {"\"Ghost\""})},
        {"missing object in a list", withFields(R"("objs": ["Target", "Root/Ghost"])"),
         inField("objs", {"entry 1", "\"Root/Ghost\""})},
        {"object without the component", withFields(R"("target": "Root")"),
         inField("target", {"has no CoreFileTarget"})},
        {"number for a reference", withFields(R"("obj": 3)"), inField("obj", {"path"})},
        {"missing asset", withFields(R"("text": "notes/missing.txt")"),
         inField("text", {"notes/missing.txt"})},
        {"asset path with ..", withFields(R"("text": "notes/../notes/hello.txt")"),
         inField("text", {"\"..\""})},
        {"absolute asset path", withFields(R"("text": "/etc/hostname")"), inField("text", {})},
        {"missing asset in a list", withFields(R"("texts": ["notes/hello.txt", "nope.txt"])"),
         inField("texts", {"entry 1", "nope.txt"})},
        {"event with an unknown method",
         withFields(R"("clicked": [{"object": "Target", "method": "Leave"}])"),
         inField("clicked", {"\"Leave\""})},
        {"event on a missing object",
         withFields(R"("clicked": [{"object": "Ghost", "method": "Take"}])"),
         inField("clicked", {"\"Ghost\""})},
        {"event argument of the wrong type",
         withFields(R"("clicked": [{"object": "Target", "method": "Take", "argument": "7"}])"),
         inField("clicked", {"expected a whole number"})},
        {"event with an unknown entry",
         withFields(R"("clicked": [{"object": "Target", "method": "Take", "args": 7}])"),
         inField("clicked", {"\"args\""})},
        {"unknown component kind",
         withObjects(R"({"name": "Root", "components": [{"kind": "CoreNoSuchKind"}]})"),
         {"object \"Root\"", "component \"CoreNoSuchKind\"", "unknown component kind"}},
        {"component that cannot be made",
         withObjects(R"({"name": "Root", "components": [{"kind": "CoreUnmakeable"}]})"),
         {"object \"Root\"", "component \"CoreUnmakeable\"", "no room for it"}},
        {"unknown component entry",
         withObjects(
             R"({"name": "Root", "components": [{"kind": "CoreFileTarget", "enabld": false}]})"),
         {"object \"Root\"", "component \"CoreFileTarget\"", "unknown entry \"enabld\""}},
        {"unknown object key",
         withObjects(R"({"name": "Root", "colour": [1, 0, 0]})"),
         {"object \"Root\"", "unknown entry \"colour\""}},
        {"parent not found",
         withObjects(R"({"name": "Child", "parent": "Nobody"})"),
         {"object \"Child\"", "\"Nobody\""}},
        {"parent after its child",
         withObjects(R"({"name": "Child", "parent": "Root"}, {"name": "Root"})"),
         {"object \"Child\"", "\"Root\""}},
        {"duplicate path",
         withObjects(R"({"name": "Root"}, {"name": "Root"})"),
         {"object \"Root\"", "same path"}},
        {"duplicate child path",
         withObjects(R"({"name": "Root"}, {"name": "Kid", "parent": "Root"},
                        {"name": "Kid", "parent": "Root"})"),
         {"object \"Root/Kid\"", "same path"}},
        {"name with a slash", withObjects(R"({"name": "A/B"})"), {"object \"A/B\"", "'/'"}},
        {"object without a name", withObjects(R"({"tag": "X"})"), {"object \"#1\"", "name"}},
        {"layer out of range",
         withObjects(R"({"name": "Root", "layer": 32})"),
         {"object \"Root\"", "layer"}},
        {"position beyond float range",
         withObjects(R"({"name": "Root", "position": [1e39, 0, 0]})"),
         {"object \"Root\"", "position"}},
        {"two-value scale",
         withObjects(R"({"name": "Root", "scale": [1, 1]})"),
         {"object \"Root\"", "scale"}},
    };
    for (const BadCase& c : cases) {
        // All cases fail on the same lines of expectRefused, so the label is what tells which one
        // it was.
        SCOPED_TRACE(c.what);
        expectRefused(c);
    }
}

// A value nested 100,000 deep crashed the reader: its refusal serialised the
// whole value, recursing once per level. A key given twice in one object
// was taken silently (the last won); 20,000 objects were built before
// anything stopped them: both are refused now, before anything is built. Values the file gets wrong
// are now quoted as short excerpts, nesting has a limit, and outside text in a refusal is escaped:
// every refusal is one short line.
TEST_F(SceneFiles, DeepWideAndRawValuesAreRefusedInOneShortLine) {
    // The brackets are balanced, so this is valid JSON and its depth is the one thing to refuse.
    const std::string deepList = std::string(100000, '[') + std::string(100000, ']');
    std::string deepObject;
    for (int i = 0; i < 50000; ++i) {
        deepObject += R"({"a": )";
    }
    // Ends as {"a": {"a": ... 1}}, again balanced, to test depth through objects as well as lists.
    deepObject += "1" + std::string(50000, '}');
    // Long but flat, the numbers 0 to 99999: it passes the nesting limit and must be refused by
    // the field's type, with an excerpt of its start.
    std::string wideList = "[0";
    for (int i = 1; i < 100000; ++i) {
        wideList += ", " + std::to_string(i);
    }
    wideList += "]";
    // Many objects, or many components on few, each one a good entry.
    const auto manyObjects = [](int n) {
        // The names run from O0 to O(n-1), all different, so the refusal cannot come from two
        // objects having the same path.
        std::string objects = R"({"name": "O0"})";
        for (int i = 1; i < n; ++i) {
            objects += R"(, {"name": "O)" + std::to_string(i) + R"("})";
        }
        return withObjects(objects);
    };
    // All n components sit on one object, which keeps the number of objects at two, far from its
    // own limit.
    const auto manyComponents = [](int n) {
        std::string components = R"({"kind": "CoreFileTarget"})";
        for (int i = 1; i < n; ++i) {
            components += R"(, {"kind": "CoreFileTarget"})";
        }
        return withObjects(R"({"name": "Crowd", "components": [)" + components + "]}");
    };
    const BadCase cases[] = {
        {"a field given twice",
         withFields(R"("f": 1, "i": 2, "f": 3)"),
         {"has the key \"f\" twice in one object, at line 3 and at line 3"}},
        {"an object's name given twice",
         withObjects("{\"name\": \"A\",\n \"name\": \"B\"}"),
         {"has the key \"name\" twice in one object, at line 1 and at line 2"}},
        {"the object list given twice",
         R"({"objects": [], "objects": []})",
         {"has the key \"objects\" twice"}},
        {"more objects than a scene may have",
         manyObjects(16384),
         {"has 16385 objects: a scene has at most 16384"}},
        {"more components than a scene may have",
         manyComponents(32768),
         {"has 32769 components: a scene has at most 32768"}},
        {"a list nested 100,000 deep",
         withFields(R"("f": )" + deepList),
         {"nests deeper than 100 levels at line 3, column"}},
        {"an object nested 50,000 deep",
         withFields(R"("ints": )" + deepObject),
         {"nests deeper than 100 levels"}},
        {"nesting just inside the limit, in a refused field",
         withFields(R"("f": )" + std::string(90, '[') + std::string(90, ']')),
         inField("f", {"expected float", "got [[[["})},
        {"a megabyte string for a float",
         withFields(R"("f": ")" + std::string(1 << 20, 'x') + "\""),
         inField("f", {"expected float", "xxxx..."})},
        {"a long list for a float", withFields(R"("f": )" + wideList), inField("f", {"[0, 1, 2"})},
        {"escapes and a newline in an object name",
         withObjects(R"({"name": "Root\n[error] forged\u001b[2J", "layer": 99})"),
         {"object \"Root\\n[error] forged\\x1b[2J\"", "layer"}},
        {"a megabyte object name",
         withObjects(R"({"name": ")" + std::string(1 << 20, 'n') + R"(", "layer": 99})"),
         {"nnnn...\"", "layer"}},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        expectRefused(c);
    }
}

// The objects are built as the text is parsed, yet a file with two faults is
// refused for the one a reader of the whole text first would see: the text
// (nesting, a key twice, then its syntax), the top level, the bounds, then
// the objects in order, and last the references (assets included, though
// they are read with their objects). A sound the scene could start without
// says nothing when the scene is refused for something else.
TEST_F(SceneFiles, OfTwoFaultsTheOneBeforeIsSaid) {
    // Well-formed JSON with a layer out of range, so this fault is found when the object is looked
    // at and not while the text is read.
    const std::string badObject = R"({"name": "Early", "layer": 99})";
    // The missing file belongs to an AudioSource clip, which does not stop a scene from loading.
    // The text asset below does.
    const std::string missingSound = R"({"name": "Quiet", "components": [{"kind": "AudioSource",)"
                                     R"( "fields": {"clip": "sound/missing.wav"}}]})";
    const std::string missingText = R"({"name": "Reader", "components": [{"kind": "CoreFileAll",)"
                                    R"( "fields": {"text": "notes/missing.txt"}}]})";
    // One entry plus 32768 more is 32769, and Target makes the 32770 that the error must give.
    std::string crowd = R"({"kind": "CoreFileTarget"})";
    for (int i = 0; i < 32768; ++i) {
        crowd += R"(, {"kind": "CoreFileTarget"})";
    }
    // Where a bad object comes first in the text and a fault of the text, the top level or the
    // bounds follows, the later one must be named. The last two cases are the same pair in both
    // orders: a missing asset and a missing object rank alike, so the object that comes first
    // decides.
    const BadCase cases[] = {
        {"a bad object, then the text cut short",
         R"({"objects": [{"name": "Target"}, )" + badObject + R"(, {"name": )",
         {"not valid JSON"}},
        {"a bad object, then a key twice",
         withObjects(badObject + R"(, {"name": "Late", "tag": "a", "tag": "b"})"),
         {"has the key \"tag\" twice"}},
        {"a bad object, then nesting too deep",
         withObjects(badObject + R"(, {"name": "Late", "position": )" + std::string(120, '[') +
                     std::string(120, ']') + "}"),
         {"nests deeper than 100 levels"}},
        {"a bad object, then an unknown top-level entry",
         R"({"objects": [)" + badObject + R"(], "extra": 1})",
         {"unknown top-level entry \"extra\""}},
        {"a bad object, then the wrong version",
         R"({"objects": [)" + badObject + R"(], "version": 2})",
         {"version must be 1"}},
        {"a bad object, then too many components",
         withObjects(badObject + R"(, {"name": "Crowd", "components": [)" + crowd + "]}"),
         {"has 32770 components: a scene has at most 32768"}},
        {"a missing asset, then a bad object",
         withObjects(missingText + ", " + badObject),
         {"object \"Early\"", "layer"}},
        {"a missing sound, then a bad object",
         withObjects(missingSound + ", " + badObject),
         {"object \"Early\"", "layer"}},
        {"a missing asset, then a missing object",
         withObjects(missingText + R"(, {"name": "Root", "components": [{"kind": "CoreFileAll",)"
                                   R"( "fields": {"obj": "Ghost"}}]})"),
         {"object \"Reader\"", "notes/missing.txt"}},
        {"a missing object, then a missing asset",
         withObjects(R"({"name": "Root", "components": [{"kind": "CoreFileAll",)"
                     R"( "fields": {"obj": "Ghost"}}]}, )" +
                     missingText),
         {"object \"Root\"", "\"Ghost\""}},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Since exactly one error is allowed, the missing sound case also proves that no line
        // about the sound is logged beside the refusal.
        expectRefused(c);
    }
    // With nothing else wrong the sound is left out with its one line.
    writeScene("Quiet", withObjects(missingSound));
    // Loaded after the loop on purpose: expectRefused insists that Code is the one scene loaded
    // and that no FileTarget has been created, and this file is accepted.
    log_.clear();
    EXPECT_TRUE(engine().sceneManager().load("Quiet", LoadMode::Single));
    // The load succeeds and still logs one error, so an error line alone does not mean that a
    // scene was refused.
    ASSERT_EQ(errors(), 1) << errorText();
    EXPECT_NE(log_.lines().back().text.find("the scene starts without it"), std::string::npos)
        << errorText();
}

TEST_F(SceneFiles, GoodFileLoadsInTheBackgroundToo) {
    writeScene("Good", kGood);
    // Additive leaves Code loaded, so both scenes are expected at the end.
    auto load = scenes::loadInBackground("Good", LoadMode::Additive);
    // Frames are run while waiting, and the loop ends early on success or failure. The sleep
    // stretches the 5000 tries to at least five seconds, so a slow machine has time to finish and
    // a stuck load still ends the test.
    for (int i = 0; i < 5000 && !load->isDone() && !load->failed(); ++i) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(load->isDone()) << errorText();
    EXPECT_EQ(loadedNames(), (Names{"Code", "Good"}));
    // The same two as in the direct load, Target and Off: loading in the background does not
    // create what is under Hidden either.
    EXPECT_EQ(FileTarget::created, 2);
    auto* all = scenes::findFirst<AllFields>();
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->text->text(), "hello");
    // Index 1 is Good, as the names above show. The reference must lead to the Target of its own
    // scene.
    EXPECT_EQ(all->target.get(), scenes::loaded()[1]->find("Target")->getComponent<FileTarget>());
}

}  // namespace
}  // namespace ft::test

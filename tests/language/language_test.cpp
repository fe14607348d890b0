// The language registry, localised pictures and the stored-language labels.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_manager.h"
#include "language/change_language.h"
#include "language/language_manager.h"
#include "language/localizable_image.h"
#include "language/set_language_button.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/ui.h"

namespace ft::language {
namespace {

// A registry entry that counts how often it is told the language.
struct Counter : ILocalizable {
    int calls = 0;
    void SetLanguage(Language) override { ++calls; }
};

// The tests look for this one text on two paths: in the log, when a new image finds no picture for
// the language during a frame, and in the exception that leaves SetSelectedLanguage.
constexpr const char* kNotFound = "LocalizableImage::SetLanguage() - Given language not found.";

class LanguageTest : public ::testing::Test {
protected:
    // The scene and the texture are made in the body because scenes::create takes no engine
    // argument, and engine_, set up in the initializer list, exists by then.
    LanguageTest() : engine_(config()) {
        scene_ = &scenes::create("Language");
        texture_ = Texture::create(*scene_, 4, 4);
    }

    static engine::EngineConfig config() {
        engine::EngineConfig cfg;
        cfg.contentDir = std::filesystem::temp_directory_path();
        return cfg;
    }

    // Each call makes a new Sprite over the same texture. The pictures look alike, so the tests
    // tell them apart by address.
    Ref<Sprite> sprite() {
        return Sprite::create(*scene_, texture_, Rect{0, 0, 4, 4}, Vec2{0.5f, 0.5f}, 100.0f);
    }

    // An image with one sprite per language listed; returns it with its sprites.
    LocalizableImage& image(const std::string& name, std::vector<Language> languages,
                            Scene* in = nullptr) {
        // The tuples are filled in after the component is added. That is early enough, since the
        // image picks its picture in the next frame; a test has to run one before it looks at the
        // result.
        auto& img = (in ? *in : *scene_).createObject(name).addComponent<LocalizableImage>();
        img.sprite = sprite();  // the picture set in the scene
        for (Language l : languages) {
            img.languageToSpriteTupleArray.push_back({static_cast<int>(l), sprite()});
        }
        return img;
    }

    // Doesn't stop at the first match, so a later tuple for the same language replaces an earlier
    // one, the rule LastMatchingTupleDecides checks. The result is null when no tuple matches or
    // the last match has no sprite.
    static Sprite* shownFor(const LocalizableImage& img, Language l) {
        Sprite* last = nullptr;
        for (const auto& t : img.languageToSpriteTupleArray) {
            if (t.language == static_cast<int>(l)) {
                last = t.sprite.get();
            }
        }
        return last;
    }

    // Declared first, so it is destroyed last: texture_ lets go of its texture while the engine
    // still exists.
    engine::Engine engine_;
    Scene* scene_;
    Ref<Texture> texture_;
};

TEST_F(LanguageTest, NewImagesShowThaiOrKeepTheirScenePictureWithAnError) {
    auto& thai = image("thai", {Language::TH, Language::EN});
    auto& noThai = image("noThai", {Language::EN});
    Sprite* scenePicture = noThai.sprite.get();
    // The capture starts after both images are made and before the frame, so the one error it
    // counts was logged by the frame itself and not by adding the component.
    engine::LogCapture log;
    engine_.runFrame();
    EXPECT_EQ(thai.sprite.get(), shownFor(thai, Language::TH));
    EXPECT_EQ(noThai.sprite.get(), scenePicture);
    EXPECT_EQ(log.count(ft::log::Level::Error, kNotFound), 1);
    // Both registered, the failing one included.
    EXPECT_EQ(LanguageManager::instance().iLocalizableList.size(), 2u);
}

TEST_F(LanguageTest, WalkStopsAtTheFirstImageLackingTheLanguage) {
    std::vector<LocalizableImage*> images;
    for (int i = 0; i < 5; ++i) {
        std::vector<Language> langs{Language::TH};
        // Only the image at index 2 lacks Chinese, which puts two images before the failure and
        // two after it.
        if (i != 2) {
            langs.push_back(Language::CH);
        }
        images.push_back(&image("img" + std::to_string(i), langs));
    }
    // This frame registers the images in the order they were made and shows Thai on all five, the
    // state the untouched ones are compared with below.
    engine_.runFrame();
    try {
        LanguageManager::SetSelectedLanguage(Language::CH);
        FAIL() << "expected the third image to fail";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), kNotFound);
    }
    // The selection is stored before the images are told and isn't taken back when one of them
    // throws. Nor are the images already changed: 0 and 1 show Chinese, 2 failed and kept Thai,
    // and 3 and 4 were never reached.
    EXPECT_EQ(LanguageManager::GetSelectedLanguage(), Language::CH);
    EXPECT_EQ(images[0]->sprite.get(), shownFor(*images[0], Language::CH));
    EXPECT_EQ(images[1]->sprite.get(), shownFor(*images[1], Language::CH));
    for (int i : {2, 3, 4}) {
        EXPECT_EQ(images[i]->sprite.get(), shownFor(*images[i], Language::TH)) << i;
    }
}

TEST_F(LanguageTest, LastMatchingTupleDecides) {
    auto& img = image("img", {Language::TH, Language::EN});
    // The second English tuple has no sprite. As the last match it hides the good one before it,
    // so the lookup counts as not found: SetLanguage throws and the picture shown stays.
    img.languageToSpriteTupleArray.push_back({static_cast<int>(Language::EN), Ref<Sprite>()});
    engine_.runFrame();
    Sprite* before = img.sprite.get();
    EXPECT_THROW(img.SetLanguage(Language::EN), std::runtime_error);
    EXPECT_EQ(img.sprite.get(), before);
}

TEST_F(LanguageTest, RegisteringTwiceNotifiesTwice) {
    auto counter = std::make_shared<Counter>();
    LanguageManager::RegisterILocalizable(counter);
    LanguageManager::RegisterILocalizable(counter);
    LanguageManager::SetSelectedLanguage(Language::EN);
    EXPECT_EQ(counter->calls, 2);

    // Registering a null entry is accepted; it is the next walk that throws on reaching it. Both
    // counter entries come earlier in the list, so they are still told, which takes calls from 2
    // to 4.
    LanguageManager::RegisterILocalizable(nullptr);
    EXPECT_THROW(LanguageManager::SetSelectedLanguage(Language::TH), std::runtime_error);
    // Removes the null entry and keeps both counter entries, so the next walk runs to its end and
    // adds the last two calls.
    LanguageManager::ClearEmptyLocalizable();
    EXPECT_NO_THROW(LanguageManager::SetSelectedLanguage(Language::TH));
    EXPECT_EQ(counter->calls, 6);  // 2, then 2 before the empty entry, then 2
}

// The selection and the registry belong to an engine: the next one, in the
// same process, starts with Thai and tells none of the last one's entries.
// Nested engines too: the outer one's state is its own again afterwards.
TEST_F(LanguageTest, EachEngineHasItsOwnSelectionAndRegistry) {
    auto outer = std::make_shared<Counter>();
    LanguageManager::RegisterILocalizable(outer);
    LanguageManager::SetSelectedLanguage(Language::CH);
    // The second pass shows that the first nested engine, destroyed at the end of its pass, left
    // neither its English selection nor its entry behind.
    for (int run = 0; run < 2; ++run) {
        engine::Engine next(config());
        EXPECT_EQ(LanguageManager::GetSelectedLanguage(), Language::TH) << run;
        EXPECT_TRUE(LanguageManager::instance().iLocalizableList.empty()) << run;
        auto inner = std::make_shared<Counter>();
        LanguageManager::RegisterILocalizable(inner);
        LanguageManager::SetSelectedLanguage(Language::EN);
        EXPECT_EQ(inner->calls, 1);
    }
    // Still 1, from the Chinese selection before the loop: the two English selections inside it
    // reached only the inner counters.
    EXPECT_EQ(outer->calls, 1);
    EXPECT_EQ(LanguageManager::GetSelectedLanguage(), Language::CH);
    EXPECT_EQ(LanguageManager::instance().iLocalizableList.size(), 1u);
}

TEST_F(LanguageTest, ImagesOfALeftSceneAreNeverTouched) {
    Scene& old = scenes::create("Old");
    // This image has an English tuple, unlike the one in the scene "Other" below. That difference
    // decides whether selecting English passes over a gone image or throws.
    image("oldWithEnglish", {Language::TH, Language::EN}, &old);
    engine_.runFrame();
    scenes::unload("Old");
    engine_.runFrame();  // the old scene and its image are gone now

    auto& current = image("current", {Language::TH, Language::EN});
    engine_.runFrame();
    LanguageManager::SetSelectedLanguage(Language::EN);  // the gone image is skipped silently
    EXPECT_EQ(current.sprite.get(), shownFor(current, Language::EN));

    // A gone image that lacks the language still reports it.
    Scene& other = scenes::create("Other");
    image("otherThaiOnly", {Language::TH}, &other);
    engine_.runFrame();
    scenes::unload("Other");
    engine_.runFrame();
    // The other two registered images both have English, so the throw can only come from the
    // Thai-only one. English is already selected here, which also shows that choosing the same
    // language again still walks the registry.
    EXPECT_THROW(LanguageManager::SetSelectedLanguage(Language::EN), std::runtime_error);
}

// Labels take their language from the stored number "CurrentLanguage", not from LanguageManager's
// selection. The number indexes the three lists of the table alike: 0 is Thai, 1 English, 2
// Chinese.
class LanguageLabelTest : public LanguageTest {
protected:
    LanguageLabelTest() {
        data_ = std::make_unique<LanguageObject>();
        data_->Text = {"ไทย", "English", "中文"};
        for (int i = 0; i < 3; ++i) {
            data_->ImageLanguage.push_back(sprite());
            data_->PressImage.push_back(sprite());
        }
    }

    ChangeLanguage& label(const std::string& key) {
        GameObject& o = scene_->createObject("label" + key);
        // A starting text that no table entry equals, so a label that writes nothing can be told
        // from one that writes a blank.
        o.addComponent<Text>().text = "scene text";
        auto& change = o.addComponent<ChangeLanguage>();
        change.languageObject = Ref<LanguageObject>(data_.get());
        change.key = key;
        return change;
    }

    static std::string shown(const ChangeLanguage& c) {
        return c.gameObject().getComponent<Text>()->text;
    }

    std::unique_ptr<LanguageObject> data_;
};

TEST_F(LanguageLabelTest, LabelsFollowTheStoredNumberAndTheirKey) {
    struct Case {
        const char* name;
        int language;  // -1: nothing stored
        const char* key;
        const char* stored;  // nullptr: nothing stored under the key
        const char* expected;
    };
    // With an empty key the number alone decides: nothing stored counts as 0, and a number outside
    // the table gives a single space. With a key, the value stored under it must be neither empty
    // nor "-", or the label shows a space. For example, number 1 with "3 games" gives Text[1],
    // "English". A filled row with a number outside the table, such as 7, leaves the label's text
    // as it was.
    const Case cases[] = {
        {"plain label, empty store", -1, "", nullptr, "ไทย"},
        {"plain label, Chinese", 2, "", nullptr, "中文"},
        {"plain label, no text for 5", 5, "", nullptr, " "},
        {"plain label, negative", -3, "", nullptr, " "},
        {"row not logged", 1, "Taketurngames1", "-", " "},
        {"row empty", 1, "Taketurngames1", "", " "},
        {"row logged", 1, "Taketurngames1", "3 games", "English"},
        {"row logged in Thai form", 2, "Taketurngames1", "3 เกม", "中文"},
        {"row logged, no text for 7", 7, "Taketurngames1", "3 游戏", "scene text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The -1 and nullptr cases stand for values that are absent, which holds only if nothing
        // stored earlier is left over.
        settings::deleteAll();
        if (c.language != -1) {
            settings::setInt("CurrentLanguage", c.language);
        }
        if (c.stored) {
            settings::setString(c.key, c.stored);
        }
        auto& change = label(c.key);
        change.SelectLanguage();
        EXPECT_EQ(shown(change), c.expected);
    }
}

// The object has an Image and a Button but no Text, so SelectLanguage works on pictures here: the
// stored number picks the image's sprite from ImageLanguage and the pressed one from PressImage,
// and the other three button sprites are cleared.
TEST_F(LanguageLabelTest, ButtonKeepsOnlyItsPressedSprite) {
    GameObject& o = scene_->createObject("button");
    auto& img = o.addComponent<Image>();
    auto& button = o.addComponent<Button>();
    button.highlightedSprite = sprite();
    button.selectedSprite = sprite();
    button.disabledSprite = sprite();
    auto& change = o.addComponent<ChangeLanguage>();
    change.languageObject = Ref<LanguageObject>(data_.get());
    settings::setInt("CurrentLanguage", 1);
    change.SelectLanguage();
    EXPECT_EQ(img.sprite.get(), data_->ImageLanguage[1].get());
    EXPECT_EQ(button.pressedSprite.get(), data_->PressImage[1].get());
    EXPECT_FALSE(button.highlightedSprite);
    EXPECT_FALSE(button.selectedSprite);
    EXPECT_FALSE(button.disabledSprite);

    // A table whose pressed pictures are too few is a faulty asset: logged,
    // and the button is left as it was.
    Sprite* pressedBefore = button.pressedSprite.get();
    // Only index 0 is left, so number 2 is still valid for ImageLanguage but not for PressImage.
    // The image therefore changes to its Chinese picture although the button can't follow.
    data_->PressImage.resize(1);
    settings::setInt("CurrentLanguage", 2);
    engine::LogCapture log;
    change.SelectLanguage();
    EXPECT_EQ(log.count(ft::log::Level::Error, "pressed picture"), 1);
    EXPECT_EQ(img.sprite.get(), data_->ImageLanguage[2].get());
    EXPECT_EQ(button.pressedSprite.get(), pressedBefore);
}

TEST_F(LanguageTest, LanguageToggleSelectsOnlyWhenSwitchedOn) {
    GameObject& o = scene_->createObject("toggle");
    auto& toggle = o.addComponent<Toggle>();
    toggle.isOn = false;
    auto& chooser = o.addComponent<SetLanguageButton>();
    chooser.toggle = toggle;
    chooser.LGNum = 2;
    // Gives the chooser a frame to start before the toggle is switched; the switch below then
    // takes effect without another frame.
    engine_.runFrame();
    engine::LogCapture log;
    toggle.setIsOn(true);
    EXPECT_EQ(LanguageManager::GetSelectedLanguage(), Language::CH);
    EXPECT_TRUE(log.contains("CH"));
    // Moves the selection away from the chooser's own language. If switching off also selected,
    // the check below would find Chinese again.
    LanguageManager::SetSelectedLanguage(Language::TH);
    toggle.setIsOn(false);
    EXPECT_EQ(LanguageManager::GetSelectedLanguage(), Language::TH);
    // The toggle changes only the manager's selection. The stored number that ChangeLanguage
    // labels read isn't written.
    EXPECT_FALSE(settings::hasKey("CurrentLanguage"));
}

}  // namespace
}  // namespace ft::language

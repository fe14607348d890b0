// The player's one language choice, played through the program on the shipped
// screens: a badge press stores the language number and selects it in the
// running game, so the stored number, the localised pictures (which follow
// the game's selection) and the labels (which follow the stored number)
// agree on the screen where it was chosen and on every screen of a later
// session.
#include <fstream>
#include <string>
#include <vector>

#include "tests/scenario/game_run.h"

namespace ft::scenario {
namespace {

// The badge centres on the language screen at 1280x720: the middle of the
// screen plus (-300 + 300 * number, 60).
int badgeX(int number) {
    return 340 + 300 * number;
}
constexpr int kBadgeY = 420;

json languageTable(const std::string& contentPath) {
    std::ifstream in(fs::path(FT_SOURCE_DIR) / "content" / contentPath);
    return json::parse(in, nullptr, false);
}

const json* componentOf(const json& object, const std::string& kind) {
    for (const json& c : object["components"]) {
        if (c.value("kind", "") == kind) {
            return &c;
        }
    }
    return nullptr;
}

// Every element on screen (its object active) in the dumped scenes that shows
// something else than language `n` would: labels and pictures that follow the
// stored number, localised pictures that follow the game's selection. Hidden
// elements take the language when they are shown.
std::vector<std::string> disagreements(const GameRun& run, int n) {
    std::vector<std::string> wrong;
    int checked = 0;
    for (const json& scene : run.scene["scenes"]) {
        for (const json& o : scene["objects"]) {
            if (!o.value("activeInHierarchy", false)) {
                continue;
            }
            const std::string path = o.value("path", "");
            if (const json* change = componentOf(o, "ChangeLanguage");
                change && change->at("fields").value("key", "") == "") {
                const json table = languageTable(change->at("fields").value("languageObject", ""));
                if (const json* label = componentOf(o, "Text"); label && table.contains("Text")) {
                    ++checked;
                    if (label->at("fields")["text"] != table["Text"][n]) {
                        wrong.push_back(path + " reads " + label->at("fields")["text"].dump());
                    }
                }
                if (const json* image = componentOf(o, "Image");
                    image && table.contains("ImageLanguage")) {
                    ++checked;
                    if (image->at("fields")["sprite"] != table["ImageLanguage"][n]) {
                        wrong.push_back(path + " shows " + image->at("fields")["sprite"].dump());
                    }
                }
            }
            if (const json* local = componentOf(o, "LocalizableImage")) {
                json expected;
                for (const json& t : local->at("fields")["languageToSpriteTupleArray"]) {
                    if (t.value("language", -1) == n) {
                        expected = t["sprite"];
                    }
                }
                ++checked;
                if (local->at("fields")["sprite"] != expected) {
                    wrong.push_back(path + " shows " + local->at("fields")["sprite"].dump() +
                                    ", not " + expected.dump());
                }
            }
        }
    }
    if (checked == 0) {
        wrong.push_back("nothing that follows the language was found");
    }
    return wrong;
}

class LanguageChoice : public GameSession {
protected:
    void expectAgreement(const GameRun& run, int n) {
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.settings["CurrentLanguage"]["value"], n);
        for (const std::string& w : disagreements(run, n)) {
            ADD_FAILURE() << "language " << n << ": " << w;
        }
    }
};

TEST_F(LanguageChoice, StoredNumberSelectionAndEveryTextAgreeAfterChoosingAndAfterARestart) {
    // English then Chinese then back to Thai, one session after another: each
    // choice replaces the one before it everywhere.
    for (int n : {1, 2, 0}) {
        SCOPED_TRACE(n);
        const GameRun chosen = play("Language", tap(5, badgeX(n), kBadgeY), 12);
        expectAgreement(chosen, n);
        EXPECT_EQ(chosen.field("Interface/Title", "Text", "text"),
                  languageTable("lang/language-title.language.json")["Text"][n]);
        // A restart on the screens that follow the language.
        for (const char* screen : {"Mainmenu", "Records", "Language"}) {
            SCOPED_TRACE(screen);
            expectAgreement(play(screen, "", 3), n);
        }
    }
}

TEST_F(LanguageChoice, EveryScreenOfALaterSessionFollowsTheChoice) {
    ASSERT_EQ(play("Language", tap(5, badgeX(2), kBadgeY), 12).status, 0);
    for (const char* screen : {"Settings", "TaketurnBoard", "Pictures"}) {
        SCOPED_TRACE(screen);
        expectAgreement(play(screen, "", 3), 2);
    }
}

}  // namespace
}  // namespace ft::scenario

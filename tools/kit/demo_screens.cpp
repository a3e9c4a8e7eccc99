// The screens' demo pool entries and text lists (demo_screens.h).
#include "tools/kit/demo_screens.h"

#include "tools/kit/describe.h"
#include "tools/kit/gamedata.h"
#include "tools/kit/bytes.h"
#include "tools/kit/demo_data.h"

namespace kit {

namespace {

const std::string kTerm = "\x03";

struct PoolText {
    size_t index;
    const char* text;
};
// Formats take text parameters (\d); 38 is a time against a time, h:mm:ss.
// The cross-promotion screen reads its own names elsewhere, so 34, 35, 37
// and 38 are the game's. 47 (the line-break marker) is the cross-promotion
// screen's "\N", which the question menu also replaces; 52 ("Camp", the
// data's store name) doubles as the checkpoint caption.
constexpr PoolText kPoolTexts[] = {
    {34, "\\d"},  {35, "\\d / \\d"}, {37, "\\d"},  {38, "\\d:\\d\\d:\\d\\d / \\d:\\d\\d:\\d\\d"},
    {54, "ALL PIECES FOUND!"}, {98, "%VER%"}, {100, "Skip acknowledged"},
    {101, "Tap again to skip"},       {118, "~"},
};

}  // namespace

void addDemoScreensPool(StringPool& pool) {
    for (const PoolText& t : kPoolTexts) {
        checkDemoText(t.text, "string pool entry " + std::to_string(t.index));
        const std::string text = std::string(t.text) + kTerm;
        if (t.index < pool.size() && !pool[t.index].empty() && pool[t.index] != utf8ToUtf16(text))
            throw KitError("string pool entry " + std::to_string(t.index) + " already holds another text");
        setPoolEntry(pool, t.index, text);
    }
}

namespace {

struct Named {
    int index;
    const char* english;
    const char* german;
};

// Slot 0: prompts, question texts, labels and the level-end texts.
constexpr Named kSlot0[] = {
    {0, "TAP TO CONTINUE", "TIPPEN ZUM WEITERMACHEN"},
    {1, "TAP THE SCREEN", "BILDSCHIRM TIPPEN"},
    {2, "RESUME", "WEITER"},
    {3, "RESTART", "NEUSTART"},
    {4, "Quit the game?", "Spiel beenden?"},
    {5, "Play with sound?", "Mit Ton spielen?"},
    {6, "Leave to the main menu?", "Zum Hauptmen\u00fc?"},
    {7, "Start over? Saved progress is lost.", "Neu beginnen? Der Spielstand geht verloren."},
    {9, "SOUND", "TON"},
    {11, "ON", "AN"},
    {12, "OFF", "AUS"},
    {13, "YES", "JA"},
    {16, "NO", "NEIN"},
    {17, "OK", "OK"},
    {18, "BACK", "ZUR\u00dcCK"},
    {21, "Try again?", "Noch einmal?"},
    {23, "Erase all progress?", "Spielstand l\u00f6schen?"},
    {24, "\\d", "\\d"},
    // The level clock of a timed stage: minutes, then the seconds' two
    // digits.
    {25, "\\d:\\d\\d", "\\d:\\d\\d"},
    {39, "Lives lost \\d x \\d", "Verlorene Leben \\d x \\d"},
    {40, "PENALTY", "ABZUG"},
    {41, "-\\d", "-\\d"},
    {42, "TOTAL", "SUMME"},
    {43, "BEST", "BESTWERT"},
    {44, "STAGE CLEAR", "STUFE GESCHAFFT"},
    {45, "WELL DONE", "GUT GEMACHT"},
    {46, "VICTORY!\n\nThe brambles part.\nThe hollow is quiet again.\n\nTHE END",
     "SIEG!\n\nDie Dornen weichen.\nDie Senke ist wieder still.\n\nENDE"},
    {47, "NEW DIFFICULTY", "NEUE SCHWIERIGKEIT"},
    {48, "The hard road is open.", "Der schwere Weg ist offen."},
    {49, "Choose it from the game menu.", "W\u00e4hle ihn im Spielmen\u00fc."},
    // The promotion teaser, the last screen after the last stage.
    {56, "You have won: the hollow is safe!\nMore games wait in the shop.",
     "Gewonnen: Die Senke ist sicher!\nWeitere Spiele warten im Laden."},
};

// Slot 1: menu rows, screens, stage names and goals.
constexpr Named kSlot1[] = {
    {0, "QUIT TO MENU", "ZUM MEN\u00dc"},
    {1, "START", "START"},
    {2, "OPTIONS", "OPTIONEN"},
    {3, "EXIT", "ENDE"},
    {4, "QUICK PLAY", "SCHNELLSTART"},
    {5, "CONTINUE", "FORTSETZEN"},
    // The game menu's rows 6 and 7: 6 leads through the difficulty to the
    // list of the stages opened on it, 7 through it to a new game at stage 1
    // (a new game's lives); neither erases anything.
    {6, "CHOOSE STAGE", "STUFE W\u00c4HLEN"},
    {7, "NEW GAME", "NEUES SPIEL"},
    {8, "PLAY", "SPIELEN"},
    {9, "RECORDS", "REKORDE"},
    {10, "HELP", "HILFE"},
    {11, "CREDITS", "MITWIRKENDE"},
    {14, "MORE GAMES", "MEHR SPIELE"},
    {15, "FEATURED", "EMPFOHLEN"},
    {17, "Loading...", "Laden..."},
    {20, "EASY", "LEICHT"},
    {21, "NORMAL", "NORMAL"},
    {22, "HARD", "SCHWER"},
    // The help pages of the text screen (options and pause menu), one page
    // each, a heading and a few short lines.
    {74, "MOVING\n"
         "\n"
         "Press left or right on the pad to run.\n"
         "Hold a direction to keep running.\n"
         "Keys: the arrows, or 4 and 6;\n"
         "7 and 9 roll to the left and right.\n"
         "On the glider the view moves on by itself: Up and Down steer.",
     "LAUFEN\n"
     "\n"
     "Dr\u00fccke links oder rechts auf dem Steuerkreuz.\n"
     "Halte die Richtung, um weiterzulaufen.\n"
     "Tasten: die Pfeile, oder 4 und 6;\n"
     "7 und 9 rollen nach links und rechts.\n"
     "Auf dem Gleiter zieht die Sicht von selbst weiter: Oben und Unten lenken."},
    {75, "JUMPING\n"
         "\n"
         "Tap the small round button with the arrow to jump; hold it to jump farther.\n"
         "Running on the pad? Slide to its upper corner.\n"
         "Keys: Up, 2 or Space; 1 and 3 jump to the sides.\n"
         "On a catapult, 5 or Return throws you while its arm stands still.",
     "SPRINGEN\n"
     "\n"
     "Tippe die kleine runde Taste mit dem Pfeil zum Springen; halte sie, um weiter zu springen.\n"
     "Im Lauf auf dem Steuerkreuz? Gleite zur oberen Ecke.\n"
     "Tasten: Oben, 2 oder Leertaste; 1 und 3 springen zur Seite.\n"
     "Auf einem Katapult wirft dich 5 oder Eingabe, solange sein Arm stillsteht."},
    {76, "ATTACKING\n"
         "\n"
         "Tap the big round button with the sword to strike.\n"
         "Jump on an enemy to stomp it.\n"
         "Keys: 5 or Return strikes a foe in reach.\n"
         "Strike a thrown imp as it reaches you: it flies back at its thrower.\n"
         "Jump the low, fast imps: they do not fly back.\n"
         "A boss that kneels or pants is open: wait out its blows, then strike.",
     "ANGREIFEN\n"
     "\n"
     "Tippe die gro\u00dfe runde Taste mit dem Schwert zum Schlagen.\n"
     "Spring auf einen Gegner, um ihn zu zertreten.\n"
     "Tasten: 5 oder Eingabe schl\u00e4gt einen Gegner in Reichweite.\n"
     "Schlag einen geworfenen Kobold, wenn er dich erreicht: er fliegt zur\u00fcck.\n"
     "Spring \u00fcber flache, schnelle Kobolde: sie fliegen nicht zur\u00fcck.\n"
     "Kniet oder keucht ein Boss, ist er offen: warte seine Hiebe ab, dann schlag zu."},
    {77, "ITEMS\n"
         "\n"
         "Collect coins on your way. A small chest is a secret: a life.\n"
         "Every stage hides five special items, blue gems: find them all!\n"
         "Key 0 does what the + button does; held in a ring, press it while the ring is small.\n"
         "Hold on to a sack and shake its coins out with 5 or Return.",
     "GEGENST\u00c4NDE\n"
     "\n"
     "Sammle unterwegs M\u00fcnzen. Eine kleine Truhe ist ein Geheimnis: ein Leben.\n"
     "Jede Stufe versteckt f\u00fcnf Sonderteile, blaue Edelsteine: finde sie alle!\n"
     "Taste 0 tut, was die +-Taste tut; in einem Ring dr\u00fccke sie, solange er klein ist.\n"
     "Halte einen Sack fest und sch\u00fcttle seine M\u00fcnzen mit 5 oder Eingabe heraus."},
    {78, "CARRYING\n"
         "\n"
         "Walk into the ram to take it over your head.\n"
         "Stand on a rock and press 5 or Return to lift it.\n"
         "Stand still to aim: a marker swings ahead.\n"
         "Press action to throw at it: a rock breaks cracked stone.\n"
         "Keys: 5 or Return throws.",
     "TRAGEN\n"
     "\n"
     "Lauf gegen den Rammbock, um ihn hochzunehmen.\n"
     "Steh auf einem Stein, dr\u00fccke 5 oder Eingabe, um ihn zu heben.\n"
     "Bleib stehen zum Zielen: eine Marke schwingt voraus.\n"
     "Dr\u00fccke Aktion zum Werfen: ein Stein bricht rissigen Fels.\n"
     "Tasten: 5 oder Eingabe wirft."},
    {79, "HEALTH\n"
         "\n"
         "Thorns, flames and enemies cost health.\n"
         "A game gives three lives, kept from stage to stage;\n"
         "a camp keeps your place when one is lost.\n"
         "To start over: ERASE PROGRESS in the options.",
     "GESUNDHEIT\n"
     "\n"
     "Dornen, Flammen und Gegner kosten Gesundheit.\n"
     "Ein Spiel gibt drei Leben, von Stufe zu Stufe;\n"
     "ein Lager merkt sich deinen Platz, wenn eins verloren geht.\n"
     "Neu beginnen: SPIELSTAND L\u00d6SCHEN in den Optionen."},
    {80, "PAUSE\n"
         "\n"
         "Tap the bottom right corner to pause.\n"
         "From the pause menu you can restart or leave.\n"
         "Keys: F1 and F2 are the soft keys; F2 goes back.\n"
         "RECORDS: page 1/2 is NORMAL, page 2/2 HARD.",
     "PAUSE\n"
     "\n"
     "Tippe unten rechts, um anzuhalten.\n"
     "Im Pausenmen\u00fc kannst du neu starten oder gehen.\n"
     "Tasten: F1 und F2 sind die Softkeys; F2 geht zur\u00fcck.\n"
     "REKORDE: Seite 1/2 ist NORMAL, Seite 2/2 SCHWER."},
    {82, "BRAMBLE HOLLOW\n\nVersion %VER%\n\nMade with care.",
     "BRAMBLE HOLLOW\n\nVersion %VER%\n\nMit Sorgfalt gemacht."},
    // The loading screen's hints (83-89 one line each, 90-92 one picture).
    {83, "Jump on an enemy to stomp it.", "Spring auf einen Gegner, um ihn zu zertreten."},
    {84, "Checkpoints keep your place.", "Kontrollpunkte merken sich deinen Weg."},
    {85, "Collect every special item.", "Sammle jedes Sonderteil."},
    {86, "Conveyors carry you along.", "F\u00f6rderb\u00e4nder tragen dich mit."},
    {87, "Ledges hold you from above only.", "Simse tragen dich nur von oben."},
    {88, "Bosses show where they are weak.", "Bosse zeigen ihre Schwachstelle."},
    {89, "Mind the thorns!", "Vorsicht vor den Dornen!"},
    {90, "HOW TO PLAY", "SO WIRD GESPIELT"},
    {91, "Tap left or right to run.", "Tippe links oder rechts zum Laufen."},
    {92, "Tap the jump button to jump.", "Tippe die Sprungtaste zum Springen."},
    // The first notice: shown for a few seconds before the sound question,
    // which takes no input of its own.
    {94, "Welcome to Bramble Hollow!\nThis demo game, its pictures and its music were made by the content kit.",
     "Willkommen in der Dornensenke!\n"
     "Dieses Demospiel, seine Bilder und seine Musik stammen aus dem Inhaltsbaukasten."},
    {96, "GAME OVER", "SPIEL VORBEI"},
    {98, "ERASE PROGRESS", "SPIELSTAND L\u00d6SCHEN"},
    {100, "A demo notice.", "Ein Demo-Hinweis."},
    {127, "GOAL", "ZIEL"},
    {128, "SPECIAL ITEMS", "SONDERTEILE"},
    {129, "Collect them all.", "Sammle sie alle."},
    {131, "Bonus found!", "Bonus gefunden!"},
    {132, "BONUS", "BONUS"},
    {133, "VIBRATION", "VIBRATION"},
    {134, "TAP TO START", "TIPPEN ZUM STARTEN"},
    {135, "Progress erased.", "Spielstand gel\u00f6scht."},
    {136, "Tap to go on", "Tippen zum Weitermachen"},
};

// Per stage: the place (the intro's top line), the title (the stage list's
// row and the intro's subtitle) and the goal.
struct StageText {
    const char *place, *placeDe, *title, *titleDe, *goal, *goalDe;
};
constexpr int kStages = 11;
constexpr StageText kStageTexts[kStages] = {
    {"Hollow Edge", "Senkenrand", "The Way In", "Der Weg hinein", "Reach the far side.", "Erreiche die andere Seite."},
    {"Stone Thicket", "Steindickicht", "Walls of Thorn", "Dornenmauern", "Over the walls to the far side.",
     "\u00dcber die Mauern zur anderen Seite."},
    {"Ember Gully", "Glutschlucht", "Flames and Traps", "Flammen und Fallen", "Get past the flames and traps.",
     "Komm an Flammen und Fallen vorbei."},
    {"Seed Cellar", "Samenkeller", "Things to Carry", "Dinge zum Tragen", "Carry, throw and reach the far side.",
     "Trage, wirf und erreiche die andere Seite."},
    {"Root Mill", "Wurzelm\u00fchle", "Moving Ground", "Bewegter Boden", "Ride the lifts and belts across.",
     "Fahre mit Aufz\u00fcgen und B\u00e4ndern hin\u00fcber."},
    {"Beetle Glade", "K\u00e4ferlichtung", "Crawlers", "Krabbler", "Get past the beetles.",
     "Komm an den K\u00e4fern vorbei."},
    {"Warden's Den", "W\u00e4chterbau", "Two Wardens", "Zwei W\u00e4chter", "Defeat both wardens.",
     "Besiege beide W\u00e4chter."},
    {"Long Hedge", "Lange Hecke", "The Chase", "Die Jagd", "Run! Stay ahead of the chaser.",
     "Lauf! Bleib vor deinem Verfolger."},
    {"Twin Ring", "Zwillingsring", "The Arena", "Die Arena", "Win both arena fights.", "Gewinne beide Arenak\u00e4mpfe."},
    {"Crow's Nest", "Kr\u00e4hennest", "From Above", "Von oben", "Defeat the flyer and its friend.",
     "Besiege den Flieger und seinen Freund."},
    {"Bramble Heart", "Dornenherz", "The Last Guard", "Die letzte Wache", "Defeat the last guard.",
     "Besiege die letzte Wache."},
};

// Turns the \uXXXX escapes of the tables into UTF-8 (the tables stay ASCII).
std::string unescape(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (p[0] == '\\' && p[1] == 'u' && p[2] && p[3] && p[4] && p[5]) {
            out += utf16ToUtf8(std::u16string(1, static_cast<char16_t>(std::stoi(std::string(p + 2, 4), nullptr, 16))));
            p += 5;
        } else {
            out += *p;
        }
    }
    return out;
}

}  // namespace

std::vector<std::string> screenTexts(int slot, bool german) {
    // Entries no screen shows stay empty (the terminator alone), so a stray
    // id draws nothing rather than a stand-in.
    std::vector<std::string> t(140);
    auto set = [&](int i, const std::string& s) { t[static_cast<size_t>(i)] = s; };
    if (slot == 0) {
        for (const Named& n : kSlot0) set(n.index, unescape(german ? n.german : n.english));
    } else {
        for (const Named& n : kSlot1) set(n.index, unescape(german ? n.german : n.english));
        for (int s = 0; s < kStages; ++s) {
            const StageText& st = kStageTexts[s];
            const std::string k = std::to_string(s + 1);
            set(0x17 + s, (german ? "STUFE " : "STAGE ") + k);                       // record rows, intro number
            set(0x22 + s, k + ". " + unescape(german ? st.titleDe : st.title));       // stage rows, intro title
            set(0x67 + s, unescape(german ? st.placeDe : st.place));                  // the stage's place
            set(0x73 + s, unescape(german ? st.goalDe : st.goal));                    // goals
        }
        // 0x66, the level intro's line at the screen's very top (y 3),
        // stays empty: its top line is the stage's place, and the stage's
        // number follows below.
        set(0x7F, german ? "ZIEL" : "GOAL");
        set(0x80, german ? "SONDERTEILE" : "SPECIAL ITEMS");
        set(0x81, german ? "Sammle alle f\xC3\xBCnf." : "Collect all five.");
        // The bonus screen after a bonus stage: what it gives, one more life
        // (the play view shows no lives, so this line is where a player
        // learns of it; the results that follow count no bonus points),
        // and what earned it: the stage cleared, not anything collected.
        set(0x83, german ? "Bonusstufe geschafft! Ein Leben mehr!" : "Bonus stage cleared! One more life!");
        set(0x84, german ? "BONUS" : "BONUS");
        set(0x86, german ? "Demo-Version" : "Demo version");
    }
    // Every game text ends in the terminator, which is never shown; every
    // character drawn has a glyph in the game's fonts.
    for (size_t i = 0; i < t.size(); ++i) {
        checkDemoText(t[i], std::string(german ? "German" : "English") + " screen text " + std::to_string(slot) + "/" +
                                std::to_string(i));
        t[i] += kTerm;
    }
    return t;
}

std::vector<PackEntry> screenTextPackEntries() {
    return {
        {.payload = buildTextPack(0, screenTexts(0, false))},
        {.payload = buildTextPack(1, screenTexts(1, false)), .compress = true},
        {.payload = buildTextPack(0, screenTexts(0, true))},
        {.payload = buildTextPack(1, screenTexts(1, true)), .compress = true},
    };
}

std::vector<PackEntry> localizedScreenTextPackEntries() {
    std::vector<PackEntry> e = screenTextPackEntries();
    std::swap(e[0], e[2]);
    std::swap(e[1], e[3]);
    return e;
}

void addDemoScreens(std::vector<DemoEntry>& entries) {
    entries.push_back({kScreenTextPack, [] { return buildPack(screenTextPackEntries()).header; }});
    entries.push_back({kScreenTextPackGerman, [] { return buildPack(localizedScreenTextPackEntries()).header; }});
}

}  // namespace kit

/*
 * Puts localized components on scene objects and checks what their labels and pictures show as the
 * key, arguments, letter case and language change. A text goes from the key through the table,
 * then the arguments, then the letter case, and ends in the label beside the component. Changing
 * the language reaches enabled components through the localizator's event, so the tests don't
 * refresh them by hand. The picture tests do the same with two parallel lists of languages and
 * sprites and a default sprite.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/io/Application.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/Example.h"
#include "foundation/Localizator.h"
#include "foundation/LocalizeImage.h"
#include "foundation/LocalizeText.h"
#include "tests/support/World.h"

using namespace Common;

namespace {

class LocalizeTextTest : public mvtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // The rows differ on purpose: the Russian Reward uses only {0}, Braces has no Russian cell,
    // and Empty has an empty English one.
    WriteAsset("Resources/translations.txt",
               "Key\tEnglish\tRussian\n"
               "Reward\tyou got {0} of {1}\t\xD0\xB2\xD1\x8B "
               "\xD0\xBF\xD0\xBE\xD0\xBB\xD1\x83\xD1\x87\xD0\xB8\xD0\xBB"
               "\xD0\xB8 {0}\n"
               "Title\tthe NEW tower's roof\t\xD0\xBA\xD1\x80\xD1\x8B\xD1\x88\xD0\xB0\n"
               "Braces\tkeep {braces}\n"
               "Empty\t\tnot english\n");
    // A fixed device language makes the first render English.
    engine::Application::info().systemLanguage = "English";
  }
  // A text object with its label; the component renders as soon as it is enabled.
  LocalizeText* MakeText(const std::string& id, engine::Text** label) {
    // The label is added before the localizing component, which needs a text on its own object to
    // render into.
    auto* go = engine::GameObject::Create("Label");
    *label = go->AddComponent<engine::Text>();
    // Inactive while it is being set up, so the component is first enabled when its ID is already
    // known.
    go->SetActive(false);
    auto* text = go->AddComponent<LocalizeText>();
    text->SetID(id);
    go->SetActive(true);
    return text;
  }
};

}  // namespace

TEST_F(LocalizeTextTest, RendersKeysCasesAndArguments) {
  engine::Text* label = nullptr;
  LocalizeText* text = MakeText("Braces", &label);
  EXPECT_EQ(label->text(), "keep {braces}");  // no arguments: shown as it is, braces included
  int localized = 0;
  // Added after the first render, so the count below covers only the three ID changes that follow.
  text->OnLocalized.AddListener([&] { ++localized; });

  text->SetID("Missing_Key");
  EXPECT_EQ(label->text(), "Missing_Key");
  text->SetID("");
  // The placeholder stands for an empty key and, below, for a key whose text is empty. A missing
  // key is different: it shows itself.
  EXPECT_EQ(label->text(), ">_<");
  text->SetID("Empty");
  EXPECT_EQ(label->text(), ">_<");
  // Each change of ID raises the event once, also when only the placeholder is shown.
  EXPECT_EQ(localized, 3);

  text->SetID("Reward");
  text->SetArguments({"5", "7"});
  EXPECT_EQ(label->text(), "you got 5 of 7");
  struct Row {
    LocalizeText::CaseType letters;
    const char* id;
    const char* shown;
  };
  // Capitalize touches the first letter only. TitleCase raises the first letter of each word but
  // leaves NEW as it is, and the s after the apostrophe does not start a word.
  const Row rows[] = {
      {LocalizeText::CaseType::UpperCase, "Reward", "YOU GOT 5 OF 7"},
      {LocalizeText::CaseType::Capitalize, "Reward", "You got 5 of 7"},
      {LocalizeText::CaseType::LowerCase, "Title", "the new tower's roof"},
      {LocalizeText::CaseType::TitleCase, "Title", "The NEW Tower's Roof"},
      {LocalizeText::CaseType::Normal, "Title", "the NEW tower's roof"},
  };
  for (const Row& r : rows) {
    // The arguments 5 and 7 stay set when the ID changes; Title has no places for them, and they
    // are ignored.
    text->SetID(r.id);
    text->SetLetters(r.letters);
    EXPECT_EQ(label->text(), r.shown) << static_cast<int>(r.letters);
  }
  text->SetID("Reward");
  text->SetLetters(LocalizeText::CaseType::UpperCase);
  // The label follows without another call. The Russian text has only {0}, so 7 is left out, and
  // the upper case works on Cyrillic letters too.
  Localizator::SetLanguage(SystemLanguage::Russian);
  EXPECT_EQ(label->text(),
            "\xD0\x92\xD0\xAB \xD0\x9F\xD0\x9E\xD0\x9B\xD0\xA3\xD0\xA7\xD0\x98\xD0\x9B\xD0\x98 5");
}

TEST_F(LocalizeTextTest, ArgumentsGrowAndBadFormatsShowTheText) {
  engine::Text* label = nullptr;
  LocalizeText* text = MakeText("Reward", &label);
  // Index 3 in an empty list makes it four long, with empty strings at 0 to 2. The last parameter
  // suppresses the render.
  text->SetArgument(3, "x", true);
  EXPECT_EQ(text->Arguments(), (std::vector<std::string>{"", "", "", "x"}));
  EXPECT_EQ(label->text(), "you got {0} of {1}");  // silent: not rendered again

  // Replaces the four arguments by one. Formatting then fails, and the unformatted text is shown
  // with an error in the log.
  text->SetArguments({"5"});  // {1} has no argument
  EXPECT_EQ(label->text(), "you got {0} of {1}");
  EXPECT_EQ(LogCount(engine::LogLevel::Error, "LocalizeText: Index (zero based)"), 1);
  // An argument is set now, so this text is formatted and {braces} fails for not being a number.
  // With no arguments the same text is not formatted at all.
  text->SetID("Braces");
  EXPECT_EQ(label->text(), "keep {braces}");
  EXPECT_EQ(LogCount(engine::LogLevel::Error, "Input string was not in a correct format"), 1);
  // Index 0 still holds 5, so the list becomes 5 and 9 and both places of Reward can be filled.
  text->SetArgument(1, "9");
  text->SetID("Reward");
  EXPECT_EQ(label->text(), "you got 5 of 9");
}

TEST_F(LocalizeTextTest, FollowsTheLanguageOnlyWhileEnabled) {
  engine::Text* label = nullptr;
  LocalizeText* text = MakeText("Title", &label);
  Localizator::LocalizatorSetRussian();
  EXPECT_EQ(label->text(), "\xD0\xBA\xD1\x80\xD1\x8B\xD1\x88\xD0\xB0");
  // A disabled component misses the switch to English, so the label keeps its Russian text.
  text->SetEnabled(false);
  Localizator::LocalizatorSetEnglish();
  EXPECT_EQ(label->text(), "\xD0\xBA\xD1\x80\xD1\x8B\xD1\x88\xD0\xB0");
  text->SetEnabled(true);  // refreshed on enable
  EXPECT_EQ(label->text(), "the NEW tower's roof");

  auto* toggle = engine::GameObject::Create("Toggle")->AddComponent<Example>();
  toggle->ToggleLanguage();
  EXPECT_EQ(Localizator::Language(), SystemLanguage::Russian);
  toggle->ToggleLanguage();
  EXPECT_EQ(Localizator::Language(), SystemLanguage::English);

  // Without a text component there is nothing to render and no event.
  auto* bare = engine::GameObject::Create("Bare")->AddComponent<LocalizeText>();
  int localized = 0;
  bare->OnLocalized.AddListener([&] { ++localized; });
  bare->SetID("Title");
  EXPECT_EQ(localized, 0);
}

TEST_F(LocalizeTextTest, ImageShowsThePictureOfTheLanguage) {
  // Empty files are enough, since only the names of the sprites are compared.
  WriteAsset("Resources/Pictures/LogoEn.png", "");
  WriteAsset("Resources/Pictures/LogoRu.png", "");
  WriteAsset("Resources/Pictures/LogoAny.png", "");
  auto sprite = [](const char* path) { return engine::Resources::Load<engine::NamedAsset>(path); };
  auto* go = engine::GameObject::Create("Logo");
  auto* image = go->AddComponent<engine::Image>();
  go->SetActive(false);
  auto* logo = go->AddComponent<LocalizeImage>();
  // A picture belongs to the language at the same index: LogoEn to English, LogoRu to Russian.
  // German at index 2 has no partner, and the third parameter is the default.
  logo->SetSprites({SystemLanguage::English, SystemLanguage::Russian, SystemLanguage::German},
                   {sprite("Pictures/LogoEn"), sprite("Pictures/LogoRu")}, sprite("Pictures/LogoAny"));
  go->SetActive(true);
  EXPECT_EQ(image->SpriteName(), "LogoEn");
  Localizator::LocalizatorSetRussian();
  EXPECT_EQ(image->SpriteName(), "LogoRu");
  Localizator::SetLanguage(SystemLanguage::French);
  EXPECT_EQ(image->SpriteName(), "LogoAny");
  // German is listed without a picture: the default, with a warning, not a read past the list.
  Localizator::SetLanguage(SystemLanguage::German);
  EXPECT_EQ(image->SpriteName(), "LogoAny");
  EXPECT_EQ(LogCount(engine::LogLevel::Warning, "LocalizeImage: Logo lists German without a picture"), 1);

  // Takes index 1 out of both lists, so that the languages after it don't slip onto a wrong
  // picture: two languages and one sprite are left.
  logo->RemoveLanguage(SystemLanguage::Russian);
  EXPECT_EQ(logo->Languages(), (std::vector{SystemLanguage::English, SystemLanguage::German}));
  EXPECT_EQ(logo->Sprites().size(), 1u);
  logo->AddLanguage();  // Russian first
  EXPECT_EQ(logo->Languages().back(), SystemLanguage::Russian);
  EXPECT_TRUE(logo->LanguagesWithoutSprite().empty());  // the table has English and Russian only
  logo->RemoveLanguage(SystemLanguage::English);
  // The result names languages of the table that the image doesn't list. English has just been
  // taken out; German is listed but has no column, so it doesn't matter here.
  EXPECT_EQ(logo->LanguagesWithoutSprite(), (std::vector{SystemLanguage::English}));
  // Adds the table's language that is missing, at the end of the list and not at its former place.
  logo->AddLanguage();
  EXPECT_EQ(logo->Languages().back(), SystemLanguage::English);

  engine::DestroyImmediate(go);
  Localizator::LocalizatorSetEnglish();  // the destroyed image's listener is dropped
}

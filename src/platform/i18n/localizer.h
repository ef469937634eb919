#pragma once
// The game's texts by term key ("Game.CheckInternet") in the player's language. The term tables
// are the files content/data/lang_*.json:
//
//   {"language": "Persian", "direction": "right-to-left",
//    "terms": {"Game.ComingSoon": "...", "MainMenu.YouGetCoins": "..."}}
//
// Texts may hold rich-text tags (<color=yellow> ... </color>) and placeholders {0}, {1} ... that
// the caller fills in after translating (FillPlaceholders). "direction" is "left-to-right" (what
// a language whose files never say is) or "right-to-left"; texts of a right-to-left language come
// back corrected for the game's left-to-right renderer (see CorrectRightToLeft).
//
// Used from the game's thread only.

#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/i18n/rtl.h"
#include "platform/store/settings_store.h"

namespace scopeline {

class Localizer {
 public:
  // The store key that keeps the player's language. The dot keeps it apart from the game's own
  // keys, which are plain words.
  static constexpr std::string_view kLanguageKey = "Localization.CurrentLanguage";
  // The language of a player who never chose one.
  static constexpr std::string_view kDefaultLanguage = "English";

  // Reads the current language from `store` (kLanguageKey); kDefaultLanguage when none is stored.
  // No table is loaded yet. `store` must outlive the localizer; `log` may be empty.
  Localizer(SettingsStore& store, LogSink log);

  // The localizer an engine makes when the game asks for one before the app provided any
  // (Engine::Service): on the engine's store, writing to the engine's log. A template so that this
  // layer needs nothing of the engine but these two calls; `engine` must outlive the localizer.
  template <class EngineLike>
  static std::unique_ptr<Localizer> MakeDefault(EngineLike& engine) {
    return std::make_unique<Localizer>(engine.store(),
                                       [&engine](std::string_view line) { engine.Log(line); });
  }

  // Adds the terms of a table file's `text` (JSON, as above) to the table of its language; a term
  // already there takes the new text. `fileName` names the file in the log. A malformed file
  // (bad JSON, invalid UTF-8, wrong shape, an unknown direction, an empty term key, a term whose
  // text is not a string) writes one log line naming the file and where it is wrong (line and
  // column for bad JSON, the term for a bad entry), and nothing from it is taken. Returns whether
  // the table was taken.
  bool LoadTable(std::string_view fileName, std::string_view text);

  // The current language, never empty.
  const std::string& CurrentLanguage() const { return current_; }

  // Makes `language` current and keeps it in the store for the next runs (it reaches the file at
  // the store's next commit). The language needs no table yet. An empty name is refused with a
  // log line and changes nothing.
  void SetCurrentLanguage(std::string_view language);

  // Whether texts of `language` are corrected for right-to-left display: the last of its tables
  // that gives a "direction" says right-to-left.
  bool IsRightToLeft(std::string_view language) const;

  // The text of `term` in the current language, corrected for right-to-left display when the
  // language is right-to-left (the correction is done once per term and kept). A term with no
  // text in the current language gives `term` itself, and one log line naming the term and the
  // language the first time it is asked for in that language.
  std::string Translate(std::string_view term);
  // Whether `term` has a text in the current language (asking writes no log line).
  bool Knows(std::string_view term) const;

 private:
  struct Text {
    std::string asWritten;
    std::optional<std::string> corrected;  // filled by the first Translate
  };
  using Table = std::map<std::string, Text, std::less<>>;

  void Log(std::string_view line) const;

  SettingsStore& store_;
  LogSink log_;
  std::string current_;
  std::map<std::string, Table, std::less<>> tables_;      // by language
  std::map<std::string, bool, std::less<>> rightToLeft_;  // by language, as its tables said
  std::map<std::string, std::set<std::string, std::less<>>, std::less<>> reportedMissing_;
};

// `text` with each placeholder {N} replaced by values[N]; placeholders without a value are left
// as written. Works on corrected right-to-left texts too: the values are drawn left to right as
// given, which suits numbers and tagged numbers ("<color=yellow>5</color>").
std::string FillPlaceholders(std::string_view text, std::initializer_list<std::string_view> values);

}  // namespace scopeline

#pragma once
// The console's answers: the lines `print WHAT` gives about the run as it stands, and the check
// `expect LINE` makes against them.

#include <string>
#include <vector>

#include "console_lines.h"
#include "host.h"

namespace scopeline::sim {

class Answers {
 public:
  // Answers about `host`'s open run; the host must outlive this.
  explicit Answers(const Host& host) : host_(host) {}

  // The lines `print` gives for `what`, the words after "print": "scene", "key score",
  // "object NAME", ...
  Outcome Answer(const Words& what, std::vector<std::string>& lines) const;
  // Whether `wanted` is one of the lines the print it starts with gives now: a failure of
  // status 1 saying what it got when not.
  Outcome Expect(const std::string& wanted) const;

 private:
  struct Query;
  static const Query* FindQuery(const std::string& kind);

  // One handler a query; `what` holds the query's words, its name first.
  using Lines = std::vector<std::string>;
  Outcome Scene(const Words& what, Lines& lines) const;
  Outcome Clock(const Words& what, Lines& lines) const;
  Outcome TimeScale(const Words& what, Lines& lines) const;
  Outcome Store(const Words& what, Lines& lines) const;
  Outcome Key(const Words& what, Lines& lines) const;
  Outcome Active(const Words& what, Lines& lines) const;
  Outcome Object(const Words& what, Lines& lines) const;  // object, self, text, button, ...
  Outcome Enemies(const Words& what, Lines& lines) const;
  Outcome Player(const Words& what, Lines& lines) const;
  Outcome Weapon(const Words& what, Lines& lines) const;
  Outcome Notifications(const Words& what, Lines& lines) const;
  // Every text a player reads now that holds a Latin letter: "latin PATH TEXT", or "latin none".
  Outcome Latin(const Words& what, Lines& lines) const;
  // The first mission's lesson shown now: "tutorial look|zoom|breath|fire", or "tutorial none".
  Outcome Tutorial(const Words& what, Lines& lines) const;
  Outcome Quality(const Words& what, Lines& lines) const;

  Engine& engine() const { return host_.engine(); }

  const Host& host_;
};

}  // namespace scopeline::sim

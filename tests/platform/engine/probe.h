/*
 * Appends a "label.event" line to a journal shared with the test, so the order of callbacks, even
 * across several probes, can be compared as plain strings.
 */
#pragma once
// A component that writes down every callback it gets, for the engine's tests.

#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace scopeline::testing {

class Probe : public Component {
 public:
  SCOPELINE_COMPONENT(Probe)

  explicit Probe(std::vector<std::string>* journal, std::string label = "probe")
      : journal_(journal), label_(std::move(label)) {}

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void OnDisable() override { Note("OnDisable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    Note("Update");
    // Runs after the note, so "Update" precedes whatever the hook writes; calling an empty
    // std::function would throw.
    if (onUpdate) onUpdate();
  }
  void OnDestroy() override { Note("OnDestroy"); }
  void Ping() { Note("Ping"); }
  void Count(int n) { Note("Count " + std::to_string(n)); }

  std::function<void()> onUpdate;

  void Note(const std::string& what) { journal_->push_back(label_ + "." + what); }

 private:
  // Borrowed: must outlive the probe, as OnDestroy writes to it too.
  std::vector<std::string>* journal_;
  std::string label_;
};

inline const TypeInfo& Probe::Type() {
  static const TypeInfo type = [] {
    TypeInfo t("Probe");
    t.Op("Ping", &Probe::Ping).Op("Count", &Probe::Count);
    return t;
  }();
  return type;
}

}  // namespace scopeline::testing

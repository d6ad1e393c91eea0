/*
 * Keeps a list of named reset functions and runs them sorted by step. Registering appends to the
 * list or replaces the entry of the same name. Readers go through sequence(), which first adds the
 * standard resets once and then sorts a copy, so the list itself stays in registration order.
 */
#include "mainwindow/init.h"

#include <algorithm>

namespace qlb {

int32_t DefaultImageX = 800;
int32_t DefaultImageY = 600;
int32_t HFStatusInterval = 2000;
int16_t HFTestItemsEnabled = 0;

// The resets every program initialisation runs; they are listed in one place.
void registerStandardResets();

namespace {

struct RegisteredReset {
  InitStep step;
  std::string name;
  ResetFunction reset;
};

std::vector<RegisteredReset>& registry() {
  static std::vector<RegisteredReset> r;
  return r;
}

void ensureStandardResets() {
  static bool done = false;
  if (done) return;
  done = true;
  registerStandardResets();
}

// Within one step the order of registration holds.
std::vector<RegisteredReset> sequence() {
  ensureStandardResets();
  std::vector<RegisteredReset> s = registry();
  std::stable_sort(s.begin(), s.end(),
                   [](const RegisteredReset& a, const RegisteredReset& b) { return a.step < b.step; });
  return s;
}

}  // namespace

void registerReset(InitStep step, const std::string& name, ResetFunction reset) {
  // A replaced entry keeps its place in the list, so its rank within a step still follows the
  // first registration of that name.
  for (RegisteredReset& r : registry())
    if (r.name == name) {
      r.step = step;
      r.reset = reset;
      return;
    }
  registry().push_back({step, name, reset});
}

std::vector<std::string> programInitSequence() {
  std::vector<std::string> names;
  for (const RegisteredReset& r : sequence()) names.push_back(r.name);
  return names;
}

void SUBProgramInit() {
  // The loop runs over a sorted copy, so a reset that registers another one does not disturb it;
  // the newcomer first runs at the next initialisation.
  for (const RegisteredReset& r : sequence()) r.reset();
}

}  // namespace qlb

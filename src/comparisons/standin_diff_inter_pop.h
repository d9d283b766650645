#pragma once
// Stand-in: the exact test of population differentiation is not part of this build
// yet; a run that schedules it skips it.

class Samples;
class settings;

struct DiffInterPop {
  int counter = 0;
  settings& www;
  Samples& samples;

  void make_all_tests() {}
};

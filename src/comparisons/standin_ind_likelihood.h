#pragma once
// Stand-in: the genotype-assignment test is not part of this build yet; a run that
// schedules it skips it.

class Samples;
class settings;

struct IndLikelihood {
  double threshold = 1e-10;
  int counter = 0;
  settings& www;
  Samples& samples;

  void run() {}
};

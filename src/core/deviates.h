#pragma once

// Random deviates drawn from ran3. The number and order of draws of each
// deviate is part of the results of a seeded run: keep them as they are.

// Gamma deviate of integer order ia (waiting time to the ia-th event); 0 for ia <= 0.
double gamma_deviate_int(int ia);

// Gamma deviate of real shape a; 0 for a <= 0.
double gamma_deviate(double a);

// Poisson deviates of one run of draws, which keeps the constants of the last mean
// between draws of the same mean.
class PoissonDeviate {
 public:
  // A deviate of mean xm; ran3 is called with the caller's seed variable.
  long draw(float xm, long* idum);

 private:
  float oldm_ = -1.0f;  // the mean of the constants kept; both methods share it and g_
  float g_ = 0.0f;
  float sq_ = 0.0f;
  float alxm_ = 0.0f;
};

// Number of trials minus one before a success of probability 1 - p; 0 when
// p < 1e-10 or p == 1, without a draw.
int geometric_deviate(const double& p);

// Number of failures before the first success of probability p.
int geometric_failures_deviate(const double& p);


/*
 * Writes the numbers of a finished Mantel test as labelled text lines to the caller's stream.
 * Nothing is estimated here: the values come from the results member, and only the determination
 * rows are still put together from stored parts. The regression part can be printed as soon as the
 * coefficients are set, while the significance part needs the permutation counts and P values, so
 * run_tests calls it after the permutations. MatrixNumber decides in both parts whether the rows
 * for X2 appear.
 */
#include <iomanip>

#include "comparisons/mantel.h"

namespace {

struct Row {
  const char* label;
  double value;
};

// Each label carries its own leading line break, so a row ends only when the next one starts and
// the caller must close the last. The list's backing array lives just for the call, so the rows
// must not be kept.
void write_rows(std::ostream& os, std::initializer_list<Row> rows) {
  for (const Row& row : rows) os << row.label << row.value;
}

struct CountRows {
  const char* p_label;
  const char* smaller_label;
  const char* equal_label;
  const char* larger_label;
};

// The smaller, equal and larger counts follow the P value they explain: with 1000 permutations,
// 950 smaller, 10 equal and 40 larger give P = 0.05.
void write_counts(std::ostream& os, const CountRows& labels, double p, const RandomCounts& c) {
  os << labels.p_label << p << labels.smaller_label << c.smaller << labels.equal_label << c.equal
     << labels.larger_label << c.larger;
}

}  // namespace

void Mantel::print_regression(std::ostream& os) const {
  const MantelResults& r = results;
  // The format stays set on the stream after the return.
  os << std::fixed << std::setprecision(6);
  if (MatrixNumber == 3) {
    // Half of the cross term 2 * b1 * b2 * r12, added to each X's own square so that the two rows
    // sum to the total. With b1 = 0.6, b2 = 0.2 and r12 = 0.5 it is 0.06, giving 0.42 and 0.10,
    // together 0.52.
    const double both = r.determination_X1 * r.determination_X2 * r.r12;
    write_rows(os, {
                       {"\nMean value Y                      : ", r.Y.mean},
                       {"\nSums of squares Y                 : ", r.Y.ss},
                       {"\nMean value  X1                    : ", r.X1.mean},
                       {"\nSums of squares X1                : ", r.X1.ss},
                       {"\nMean value  X2                    : ", r.X2.mean},
                       {"\nSums of squares X2                : ", r.X2.ss},
                       {"\nZY1                               : ", r.ZY1},
                       {"\nZY2                               : ", r.ZY2},
                       {"\nZ12                               : ", r.Z12},
                       {"\nSum of products (SP(Y,X1))        : ", r.SP_Y_X1},
                       {"\nSum of products (SP(Y,X2))        : ", r.SP_Y_X2},
                       {"\nSum of products (SP(X1,X2))       : ", r.SP_X1_X2},
                       {"\n\nRegression coefficient (bY1)      : ", r.bY1},
                       {"\nRegression coefficient (bY2)      : ", r.bY2},
                       {"\nPartial regression  (bY1_2)       : ", r.bY1_2},
                       {"\nPartial regression  (bY2_1)       : ", r.bY2_1},
                       {"\n\nCorrelation coefficient (rY1)     : ", r.rY1},
                       {"\nCorrelation coefficient (rY2)     : ", r.rY2},
                       {"\nCorrelation coefficient (r12)     : ", r.r12},
                       {"\nPartial correlation  (rY1_2)      : ", r.rY1_2},
                       {"\nPartial correlation  (rY2_1)      : ", r.rY2_1},
                       {"\n\nDetermination of Y by X1          : ", r.determination_X1 * r.determination_X1 + both},
                       {"\nDetermination of Y by X2          : ", r.determination_X2 * r.determination_X2 + both},
                       {"\nTotal determination of Y          : ", r.determination_total},
                       {"\nUnexplained variance of Y         : ", r.unexplained},
                   });
  } else {
    // With a single X the share of Y's variance is rY1 squared, so no cross term is needed.
    write_rows(os, {
                       {"\nMean value Y                       : ", r.Y.mean},
                       {"\nSums of squares Y                  : ", r.Y.ss},
                       {"\nMean value  X1                     : ", r.X1.mean},
                       {"\nSums of squares X1                 : ", r.X1.ss},
                       {"\nZY1                                : ", r.ZY1},
                       {"\nSum of products (SP(Y,X1))         : ", r.SP_Y_X1},
                       {"\n\nRegression coefficient (bY1)     : ", r.bY1},
                       {"\n\nCorrelation coefficient (rY1)    : ", r.rY1},
                       {"\n\nDetermination of Y by X1         : ", r.rY1 * r.rY1},
                   });
  }
  os << "\n" << std::endl;
}

void Mantel::print_significance(std::ostream& os) const {
  // Without permutations there are no random values to report, and the section is left out whole.
  if (permutation_count == 0) return;
  const MantelResults& r = results;
  os << std::fixed << std::setprecision(6);
  os << "\n\nSignificance testing (" << permutation_count << " permutations for Mantel test)"
     << "\n====================";
  // The counts were taken on Z but are labelled rY1: rearranging Y keeps its mean and sum of
  // squares, so rY1 rises with Z and both give the same ordering.
  write_counts(os,
               {"\n\nP(rY1 rand >= rY1 obs)            : ", "\nNo. of smaller rand rY1           : ",
                "\nNo. of equal rand rY1             : ", "\nNo. of larger rand rY1            : "},
               r.P_rY1, r.ZY1_counts);
  if (MatrixNumber == 3) {
    write_counts(os,
                 {"\n\nP(rY2 rand >= rY2 obs)            : ", "\nNo. of smaller rand rY2           : ",
                  "\nNo. of equal rand rY2             : ", "\nNo. of larger rand rY2            : "},
                 r.P_rY2, r.ZY2_counts);
    // A partial correlation also depends on how the rearranged Y correlates with the other X, so
    // it has counts of its own instead of those of Z.
    write_counts(os,
                 {"\n\nP(rY1_2 rand >= rY1_2 obs)        : ", "\nNo. of smaller rand rY1_2         : ",
                  "\nNo. of equal rand rY1_2           : ", "\nNo. of larger rand rY1_2          : "},
                 r.P_rY1_2, r.rY1_2_counts);
    write_counts(os,
                 {"\n\nP(rY2_1 rand >= rY2_1 obs)        : ", "\nNo. of smaller rand rY2_1         : ",
                  "\nNo. of equal rand rY2_1           : ", "\nNo. of larger rand rY2_1          : "},
                 r.P_rY2_1, r.rY2_1_counts);
  }
  os << "\n" << std::endl;
}

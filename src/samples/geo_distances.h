#pragma once

// (x - lo) / (hi - lo).
double rescale(double x, double lo, double hi);

// 1 when the straight lines through the segments (x1, y1)-(x2, y2) and (x3, y3)-(x4, y4)
// cross at a point of the rectangle spanned by the second segment's end points, 0 when
// they cross elsewhere or are parallel (slopes within 1e-7; a vertical segment has the
// slope 1e10).
int segments_intersect(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);

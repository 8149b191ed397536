// Aim steps to sprite directions.
#include "world/trig_tables.h"

// Takes the first inclusive upper bound that fits: 6 gives 1, 7 gives 2, 30 gives 8.
int aim_frame(int aim) {
  if (aim <= 2)
    return 0;
  if (aim <= 6)
    return 1;
  if (aim <= 9)
    return 2;
  if (aim <= 12)
    return 3;
  if (aim <= 18)
    return 4;
  if (aim <= 22)
    return 5;
  if (aim <= 26)
    return 6;
  if (aim <= 29)
    return 7;
  return 8;
}

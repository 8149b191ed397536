// Process-wide state as a whole: every group back to its program-start values.
#pragma once

// Settings, rules, profile, definitions, world with its sound requests and laser traces, images,
// level, drawing buffers, sound bank, log, configuration files, session values, a seen Escape and
// the keys seen at the last reading.
// Tests call it so that each starts from a clean program.
void reset_program_state();

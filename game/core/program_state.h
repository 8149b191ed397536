// Process-wide state as a whole: every group back to its program-start values.
#pragma once

// Settings, rules, profile, definitions, world, level, sound bank, log and configuration files.
// Tests call it so that each starts from a clean program.
void reset_program_state();

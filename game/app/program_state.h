// Process-wide state as a whole: every group back to its program-start values.
#pragma once

// Settings, rules, profile, definitions, world, images, level, drawing buffers, sound bank, log,
// configuration files, session values and a seen Escape.
// Tests call it so that each starts from a clean program.
void reset_program_state();

// Process-wide state as a whole: every group back to its program-start values.
#pragma once

// Settings, rules, profile, definitions, world with its sound requests and laser traces, images,
// level, drawing buffers, sound bank, log, configuration files, session values, the frame timer
// stopped, a dedicated server's Escape (its terminal given back, a seen Escape forgotten), the
// keys seen at the last reading, network, chat prompt, computer players' minds, the recorder's
// files closed and the recording watched forgotten.
// Tests call it so that each starts from a clean program.
void reset_program_state();

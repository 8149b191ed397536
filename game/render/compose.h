// Putting the frame together in back_buffer: the view above, the message log strip below.
#pragma once

void compose_frame();

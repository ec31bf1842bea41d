// What the program sets up once before its first window: the Japanese date
// locale and the image reader for the about box's PNG.
#pragma once

void prepare_program();

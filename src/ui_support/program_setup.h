// What the program sets up once before its first window: the Japanese date
// locale and the image reader for the about box's PNG.
#pragma once

// Before the toolkit starts (before wxEntryStart or in the wxApp's
// constructor): no window draws with OpenGL, so GTK is told not to load the
// system's OpenGL driver to choose its visuals. With a software driver that
// alone holds some 50 MB resident. A GDK_GL the user set is kept.
void prepare_toolkit();

void prepare_program();

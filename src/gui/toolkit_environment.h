#pragma once

/// When GDK is the first GTK program on an X display, it probes the server's OpenGL visuals at
/// start and so loads the system's OpenGL driver (Mesa with LLVM, about 50 MiB that stay
/// resident), a price every session start with Zelk in its autostart would pay. Zelk draws
/// nothing with OpenGL, so this switches GDK's OpenGL off (GDK_GL=disable) for the toolkit's
/// start, unless the user has a GDK_GL setting of their own.
void SwitchOffToolkitOpenGl();

/// Takes the switch back once the toolkit has started (it reads GDK_GL only then), so that the
/// programs Zelk starts do not inherit it.
void RestoreToolkitEnvironment();

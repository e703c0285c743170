#pragma once

// On X11 every reply comes in through the read buffer of the X connection:
// a fixed block inside libxcb's connection that the next replies overwrite,
// and nothing else ever does. A pasted text passes through it on its way
// from the clipboard's owner, so that a pasted pass phrase would stay there
// for as long as the desktop sends the calculator little. This asks the X
// server for a reply larger than the block, which overwrites it whole.
// Elsewhere (Wayland) it does nothing: the text comes through a pipe, into
// memory that is wiped when it is released.
void OverwriteX11ReadBuffer();

#pragma once
// Frames that stay whole at a fractional screen scale (1.25 at 120 DPI), where a one-pixel
// line of the window covers one pixel of the screen or two and Qt's rounding may lose it.
class QAbstractScrollArea;
class QFrame;

// In a text box or list, Qt rounds the inner view outward onto the box's frame line, so the
// lower or right edge of the box goes missing now and then: the box looks cut off. Here the
// box itself paints its background under the frame, and its inner view only what it shows,
// so the frame line is never painted over.
void KeepFrameWhole(QAbstractScrollArea* box);

// A field framed as a one-pixel sunken or raised panel (a label showing a value): Qt draws
// the panel's lines on screen pixels rounded from the field's place, and where the field
// starts on a fraction of a pixel the right or lower line falls just outside the field and
// is not drawn. Here the field draws the same lines itself on its own pixels. A frame of
// another shape or width is left to Qt.
void KeepPanelWhole(QFrame* field);

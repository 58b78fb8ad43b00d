#pragma once
// At a fractional screen scale (1.25 at 120 DPI) Qt rounds the inner view of a text box
// outward onto the box's one-pixel frame line, so the lower or right edge of the box goes
// missing now and then: the box looks cut off.
class QAbstractScrollArea;

// The box itself paints its background under the frame, and its inner view only what it
// shows, so the frame line is never painted over.
void KeepFrameWhole(QAbstractScrollArea* box);

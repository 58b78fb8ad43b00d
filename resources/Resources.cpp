/*
 * Runs Qt's initialiser for the vidorra resources from a global function, since Q_INIT_RESOURCE
 * cannot stand inside a namespace.
 */
#include "Resources.h"

#include <QtGlobal>

void InitVidorraResources() { Q_INIT_RESOURCE(vidorra); }

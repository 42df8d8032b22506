// Images: pictures on a card that the paint tools edit. This holds the part the engine core uses
// when the tool changes (ending a paint edit and a floating selection); the controls complete it.
#pragma once

#include "engine/objects/object.h"

class ZtImage : public ZtObject
{
public:
    ZtImage() = default;
    ~ZtImage() override;

    // Ends the image's paint edit when one is in progress.
    virtual void EndPaintEdit();
    // Commits or drops the floating selection of the image and clears the selection state.
    virtual void EndSelection();
};

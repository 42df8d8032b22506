// Creating objects from the engine's templates, cloning, deleting and copying or moving objects into
// another container: the parts the create, clone, delete, copy and cut statements share. The
// operations themselves are declared in engine/exec/interface.h.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtControl;
class ZtExecContext;
class ZtObject;
struct ZtObjectPart;

// The template object of a reset code (4 "templateaudioclip" to 15 "templatevideoclip"), or null
// for a code outside that range or a type whose template this engine does not make.
ZtObject* ZtInterfaceGetTemplate(uint32_t code);

// The template that a new control of the chunk type is copied from (44 and 47 the template group,
// 49 and 50 the template button ...), or null. For a menu (50) the container becomes the menu-bar
// group in use.
ZtControl* ZtInterfaceGetTemplateForType(uint32_t type, ZtObject*& x_container);

// Copies each object into the destination, or with `cut` moves it there: clips go to the
// destination's stack, cards into a destination stack, controls onto a card or into a group (a
// stack stands for its current card). A moved card or control is copied and its original deleted
// as the delete statement deletes it. The long id of the last object placed goes into "it". Errors:
// 124 a destination of the wrong kind (nothing is done), 126 an object that cannot be copied, 76 an
// original that refuses deletion.
void ZtInterfaceCopyOrCutObjects(ZtExecContext& context, const ZtObjectPart* objects, uint32_t count,
                                 ZtObject* destination, uint32_t destination_part, bool cut);

// A test double for an object class with its own property table and a script that answers getProp
// and setProp handlers:
//   ZtTestPropertyObject  its table (parented to the object table) has rows with real accessors for
//                         a few properties, a setter-only row that shadows the object table, an array
//                         row and rows of the value types the typed forms use; its Handle answers
//                         getprop and setprop calls with a status and value the test sets, recording
//                         each call (type, name and the text of every parameter).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/objects/control.h"
#include "engine/objects/properties/property_table.h"

class ZtExecContext;

// Ids of the rows the double's table adds beyond the object table's ids.
constexpr uint32_t kZtTestPropertyDouble = 9001;
constexpr uint32_t kZtTestPropertyData = 9002;

class ZtTestPropertyObject : public ZtControl
{
public:
    ZtTestPropertyObject() = default;
    ~ZtTestPropertyObject() override;

    const ZtPropertyTable* GetPropertyTable() const override;
    ZtStack* GetStack() const override { return stack; }
    bool HasStepsAroundOwnStep() const override { return true; }
    uint32_t Handle(ZtHandlerType type, ZtNameRef name, ZtParameter* parameters, ZtObject*) override;

    struct Call
    {
        ZtHandlerType type;
        std::string name;
        std::vector<std::string> parameters;
    };
    // What a getprop or setprop handler answers (10: no such handler), and the value a getprop
    // handler returns ("the result").
    uint32_t handler_status = 10;
    std::string handler_result;
    // Runs inside the handler, before it answers, with the object and the context stack's top.
    std::function<void()> during_handler;
    std::vector<Call> calls;

    // Where the object lives: a control placed on a card of `stack` (its owner is set apart).
    ZtStack* stack = nullptr;

    // The state the rows' accessors read and write.
    uint32_t layer = 1;
    uint16_t border_width = 2;
    ZtStringRef text_font = nullptr;
    bool show_border_set = false;
    bool bold = false;
    ZtPoint location = {0, 0};
    uint32_t id = 1001;
    double ratio = 0.5;
    ZtDataRef data = nullptr;

    // Accessors, for the table's adapters.
    void GetLayer(ZtExecContext& context, void* r_value);
    void SetLayer(ZtExecContext& context, void* value);
    void GetBorderWidth(ZtExecContext& context, uint16_t& r_value);
    void SetBorderWidth(ZtExecContext& context, uint16_t value);
    void GetTextFont(ZtExecContext& context, ZtStringRef& r_value);
    void GetEffectiveTextFont(ZtExecContext& context, ZtStringRef& r_value);
    void SetTextFont(ZtExecContext& context, ZtStringRef value);
    void SetShowBorder(ZtExecContext& context, bool value);
    void GetTextStyleElement(ZtExecContext& context, ZtNameRef index, bool& r_value);
    void SetTextStyleElement(ZtExecContext& context, ZtNameRef index, bool value);
    void GetLocation(ZtExecContext& context, ZtPoint& r_value);
    void SetLocation(ZtExecContext& context, ZtPoint value);
    void GetId(ZtExecContext& context, uint32_t& r_value);
    void SetId(ZtExecContext& context, uint32_t value) override;
    void GetRatio(ZtExecContext& context, double& r_value);
    void SetData(ZtExecContext& context, ZtDataRef value);
};

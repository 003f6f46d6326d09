/*
 * EventBuilder rebuilds a JsonValue from tokenizer events using only public value operations.
 * handle receives the builder through its context pointer, turns a scalar or container-begin event
 * into a value, and places it as the root, appends it to the innermost open array, or stores it
 * under the last key in the innermost open object. A placed container is pushed onto open and
 * popped by its end event. A return of 1 continues; an end event with nothing open returns 0.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "json/jsontokenizer.h"
#include "json/jsonvalue.h"

namespace qeltest {

// Builds a value from the tokenizer's events with the public value
// operations, placing each value the way the reader's event handler does.
struct EventBuilder {
    qel::JsonValue root;
    // Holds pointers to placed containers, innermost last; each is taken after placement and used
    // while later siblings are added.
    std::vector<qel::JsonValue*> open;
    // Set by each key event and used by the next value placed into an object.
    std::string key;

    static int handle(void* context, int event, const qel::JsonTokenValue* value) {
        EventBuilder& b = *static_cast<EventBuilder*>(context);
        qel::JsonValue v;
        switch (event) {
            case qel::eArrayEnd:
            case qel::eObjectEnd:
                if (b.open.empty()) {
                    return 0;
                }
                b.open.pop_back();
                return 1;
            case qel::eKey:
                b.key.assign(value->str.text);
                return 1;
            case qel::eArrayBegin:
                v.setArray();
                break;
            case qel::eObjectBegin:
                v.setObject();
                break;
            case qel::eInteger:
            case qel::eFloat:
                v = value->number;
                break;
            case qel::eTrue:
            case qel::eFalse:
                v = event == qel::eTrue;
                break;
            case qel::eString:
                v = value->str.text;
                break;
            default:
                break;
        }
        qel::JsonValue* placed;
        if (b.open.empty()) {
            b.root.swap(v);
            placed = &b.root;
        } else if (b.open.back()->isArray()) {
            b.open.back()->push_back(std::move(v));
            placed = &b.open.back()->back();
        } else {
            placed = &(*b.open.back())[b.key.c_str()];
            placed->swap(v);
        }
        if (placed->isArray() || placed->isObject()) {
            b.open.push_back(placed);
        }
        return 1;
    }
};

}  // namespace qeltest

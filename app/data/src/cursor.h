#pragma once

#include <cstddef>
#include <cstdint>

// Observer of a cursor's rows; the user interface's list model implements it.
// "Change" means rows were replaced in place (same count), "reset" that the
// whole row set was replaced.
class CursorCallback {
public:
    virtual ~CursorCallback() = default;
    virtual void cursorAboutToChange(int first, int last) = 0;
    virtual void cursorChanged(int first, int last) = 0;
    virtual void cursorAboutToReset() = 0;
    virtual void cursorReset() = 0;
};

// A read-only table with a current row and typed cells, the form in which
// every list reaches the user interface. Used on the GUI thread only.
class Cursor {
public:
    virtual void close() = 0;
    virtual int getColumnCount() = 0;
    virtual const char* getColumnName(int column) = 0;
    virtual int getCount() = 0;
    virtual int getType(int column) = 0;
    virtual bool getBool(int column) = 0;
    virtual int16_t getShort(int column) = 0;
    virtual int getInt(int column) = 0;
    virtual int64_t getLong(int column) = 0;
    virtual float getFloat(int column) = 0;
    virtual double getDouble(int column) = 0;
    // The text stays valid until the next getString on this cursor.
    virtual size_t getString(int column, const char** data, size_t* length) = 0;
    virtual bool isNull(int column) = 0;
    virtual int getPosition() = 0;
    virtual bool moveToPosition(int position) = 0;
    virtual void setCallback(CursorCallback* callback) = 0;
    virtual ~Cursor() = default;
};

#include "dictionary.h"

Dictionary::Dictionary() = default;
Dictionary::~Dictionary() = default;

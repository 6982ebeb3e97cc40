#include "driver/settings.h"

#include <deque>

Settings settings;
int output_language = 2;

NameNode *new_name_node(const char *text)
{
    // Nodes live for the run; the pool keeps them reachable until the process ends.
    static std::deque<NameNode> *pool = new std::deque<NameNode>;
    pool->push_back(NameNode{text, 0, nullptr});
    return &pool->back();
}

void append_name(NameList &list, const char *text)
{
    NameNode *node = new_name_node(text);
    if (list.last != nullptr)
        list.last->next = node;
    else
        list.first = node;
    list.last = node;
}

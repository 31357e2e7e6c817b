#include "editor/SharedCommonData.h"

SharedCommonData* SharedCommonData::instance = nullptr;

SharedCommonData::SharedCommonData()
{
    instance = this;
}

SharedCommonData::~SharedCommonData()
{
    instance = nullptr;
}

#include "scripting/zephranmodule.h"

#include <boost/python/module.hpp>

BOOST_PYTHON_MODULE(ZEPHRAN)
{
}

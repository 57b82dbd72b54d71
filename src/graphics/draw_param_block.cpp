// The per-draw parameter block's defaults.
#include "graphics/draw_param_block.h"

CDrawParam::CDrawParam() { math::MatrixIdentity(m_world); }

// The material image's rows as the per-step loops read them.
#include "world/material.h"

MaterialRows material_rows() {
  BITMAP *m = level.material;
  if (!m || m->w <= 0 || m->h <= 0 || bitmap_color_depth(m) != 32 || !is_memory_bitmap(m))
    return {};
  const intptr_t first = reinterpret_cast<intptr_t>(m->line[0]);
  const intptr_t step = m->h > 1 ? reinterpret_cast<intptr_t>(m->line[1]) - first : intptr_t{4} * m->w;
  if (step % 4 != 0 || step < intptr_t{4} * m->w)
    return {};
  // Every row where the spacing puts it: a bitmap laid out any other way is read as ever.
  for (int y = 2; y < m->h; y++)
    if (reinterpret_cast<intptr_t>(m->line[y]) != first + y * step)
      return {};
  return {reinterpret_cast<const uint32_t *>(m->line[0]), step / 4, m->w, m->h};
}

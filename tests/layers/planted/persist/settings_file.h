// Stands for the real header in the planted tree, so that the angle-bracket include names a file of it.
#pragma once

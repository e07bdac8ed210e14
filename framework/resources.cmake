# Sources of the resource reader, added to kovix_framework.

CELERY_BROKER_URL = "redis://:rydJAQbZA3S65vUS@cache.internal:6379/0"

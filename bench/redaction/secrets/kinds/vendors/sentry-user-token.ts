export const client = createClient({
  credential: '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',
});
